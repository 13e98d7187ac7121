// The order form and the order book as widgets, against the trading server:
// the controller drained between wx events as the main frame's timer does.
// The form's widgets following its rules need no server: a fake host serves.

#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/forms/DateEdit.h"
#include "app/forms/DisplayPlacement.h"
#include "app/forms/FormBuilder.h"
#include "app/orderbook/OrderBookView.h"
#include "app/orders/OrderEntryView.h"
#include "app/res/Resource.h"
#include "app/tables/BufferedListCtrl.h"
#include "app/tables/ColumnHeaderRenderer.h"
#include "controller/Instrument.h"
#include "controller/OrderBookFeed.h"
#include "platform/CodePage1251.h"
#include "platform/wx/WxWindows.h"
#include "tests/app/orders/OrderEntryFakes.h"
#include "tests/app/orders/TradingSessionFixture.h"
#include "tests/app/wx/DisplayFit.h"
#include "tests/app/wx/ScrollPaths.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/Timeouts.h"
#include "tests/support/wx/KeyedMessageBoxes.h"
#include "tests/support/wx/WxTestSupport.h"

namespace {

using KvTest::Wire;

// Closing the active view, as the window manager does it: here only counted.
class CCountingWindows : public ICaptionBarCommands {
 public:
  void ChooseInstrument() override {}
  void Previous() override {}
  void Next() override {}
  void CloseWindow() override { ++m_closed; }
  int m_closed = 0;
};

template <typename T>
T* Item(COrderEntryView& view, int id) {
  return dynamic_cast<T*>(view.GetWindow()->GetItem(id));
}

void Command(wxWindow* control, wxEventType type) {
  wxCommandEvent event(type, control->GetId());
  event.SetEventObject(control);
  if (auto* check = dynamic_cast<wxCheckBox*>(control)) event.SetInt(check->GetValue());
  control->ProcessWindowEvent(event);
}

void Choose(COrderEntryView& view, int id, const wchar_t* text) {
  wxChoice* choice = Item<wxChoice>(view, id);
  ASSERT_NE(choice, nullptr);
  const int index = choice->FindString(text, true);
  ASSERT_GE(index, 0) << text;
  choice->SetSelection(index);
  Command(choice, wxEVT_CHOICE);
}

class OrderViews : public KvTest::TradingSession {
 protected:
  void SetUp() override {
    m_frame = new wxFrame(nullptr, wxID_ANY, "KvClient");
    PlaceFrame();
    m_client = new wxWindow(m_frame, wxID_ANY);
    m_frame->Show();
    ASSERT_TRUE(KvTest::PumpUntilLaidOut(*m_frame)) << "the frame is never laid out";
    // The real views of the two kinds.
    m_maker.SetMake([this](EViewKind kind, COrderBookFeed* feed) -> std::unique_ptr<IWorkspaceView> {
      if (kind == EViewKind::kOrderEntry) return MakeOrderEntryView(m_controller, &m_windows);
      if (kind == EViewKind::kOrderBook) return MakeOrderBookView(m_controller, feed);
      return nullptr;
    });
    const wxSize size = m_client->GetClientSize();
    ASSERT_TRUE(ConnectAndLoad(Platform::ToHwnd(m_client), RECT{0, 0, size.x, size.y}));
  }
  // A handheld's narrowest width.
  virtual void PlaceFrame() { m_frame->SetClientSize(240, 400); }
  void TearDown() override {
    m_controller.Shutdown();
    KvTest::DestroyAllTopLevels();
  }
  // wx events and the controller's queue, until the condition holds.
  bool Pump(const std::function<bool()>& done) override {
    return KvTest::PumpUntil([&] {
      m_controller.ProcessEvents(50);
      return done();
    });
  }
  // SBER's book on EQBR over the whole client window, once its levels are in.
  COrderBookView* OpenBook() {
    auto* book = dynamic_cast<COrderBookView*>(m_controller.OpenInstrumentView(
        CAppController::kOrderBookCommand, L"EQBR", CInstrument(L"Сбербанк", L"SBER")));
    if (book == nullptr) return nullptr;
    wxGrid* grid = book->GetGrid();
    grid->SetSize(m_client->GetClientSize());
    if (!Pump([&] { return grid->GetNumberRows() > 0 && book->GetLayout().GetSplit() > 0; })) return nullptr;
    return book;
  }
  // The form over the whole client window, as the workspace places it.
  COrderEntryView* OpenForm() {
    auto* view = dynamic_cast<COrderEntryView*>(m_controller.OpenOrderEntry());
    if (view != nullptr) view->GetWindow()->SetSize(m_client->GetClientSize());
    EXPECT_TRUE(KvTest::PumpUntilLaidOut(*m_frame)) << "the form is never laid out";
    return view;
  }

  CCountingWindows m_windows;
  wxFrame* m_frame = nullptr;
  wxWindow* m_client = nullptr;
};

TEST_F(OrderViews, TheOrderFormSendsAnOrderThatTheServerRecordsAndThenCloses) {
  COrderEntryView* view = OpenForm();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Item<wxStaticText>(*view, IDC_CONDITION_PRICE_LABEL)->GetLabel(), wxString(L"Цена <"));
  EXPECT_FALSE(Item<wxChoice>(*view, IDC_ORDER_KIND)->IsEnabled());
  EXPECT_EQ(Item<wxChoice>(*view, IDC_ORDER_ACCOUNT)->GetStringSelection(), wxString(L"L01-00000F00  -  IVANOV"));
  Choose(*view, IDC_ORDER_INSTRUMENT, L"Сбербанк");
  Item<wxTextCtrl>(*view, IDC_ORDER_PRICE)->ChangeValue("250.5");
  Item<wxTextCtrl>(*view, IDC_ORDER_QUANTITY)->ChangeValue("7");
  KvTest::SaveScreenshot(view->GetWindow(), "order_form_portrait");

  wxButton* send = Item<wxButton>(*view, IDC_OK);
  ASSERT_NE(send, nullptr);
  EXPECT_EQ(send->GetLabel(), wxString(L"Послать"));
  Command(send, wxEVT_BUTTON);
  EXPECT_TRUE(m_server.Peer().WaitForFrame(
      Wire("|500^kv`user.user.kv`1^1^2^NEW_ORDER_EQBR`~1`L01-00000F00~2`B~3`EQBR~4`IVANOV~5`250.5~6`7~7`SBER|"),
      KvTest::kMustHappenMs));
  // Closed once the button's handler has returned.
  EXPECT_EQ(m_windows.m_closed, 0);
  EXPECT_TRUE(Pump([&] { return m_windows.m_closed == 1; }));
  EXPECT_TRUE(m_boxes.Shown().empty());
}

// The form has no Cancel of its own: Escape, pressed in any of its fields,
// closes it as the caption bar's "x" does, and sends nothing.
TEST_F(OrderViews, EscapeInTheFormClosesItAndSendsNothing) {
  COrderEntryView* view = OpenForm();
  ASSERT_NE(view, nullptr);
  auto* price = Item<wxTextCtrl>(*view, IDC_ORDER_PRICE);
  // At a handheld's width the lists stand one above the other and the price
  // lies below the first screen: the form is scrolled to it before the tap.
  view->GetWindow()->ShowControl(*price);
  const wxRect viewport = view->GetWindow()->GetViewport()->GetScreenRect();
  ASSERT_TRUE(KvTest::PumpUntil([&] { return viewport.Contains(price->GetScreenRect()); }));
  wxUIActionSimulator user;
  ASSERT_TRUE(KvTest::MovePointerTo(
      user, price->GetScreenPosition() + wxPoint(price->GetSize().x / 2, price->GetSize().y / 2)));
  user.MouseClick();
  ASSERT_TRUE(KvTest::PumpUntil([&] { return wxWindow::FindFocus() == price; }));
  user.Text("250");
  ASSERT_TRUE(KvTest::PumpUntil([&] { return price->GetValue() == "250"; }));
  user.Char(WXK_ESCAPE, wxMOD_SHIFT);
  // A close would be queued: once the queue has run, it would be counted.
  EXPECT_TRUE(KvTest::PumpUntilQueueHasRun());
  EXPECT_EQ(m_windows.m_closed, 0) << "Shift+Escape is not Escape";
  user.Char(WXK_ESCAPE);
  EXPECT_TRUE(Pump([&] { return m_windows.m_closed == 1; }));
  for (const std::string& frame : m_server.Peer().GetFrames()) EXPECT_EQ(frame.find("NEW_ORDER"), std::string::npos);
  EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(OrderViews, ARefusedSendKeepsTheFormAndWhatWasTyped) {
  COrderEntryView* view = OpenForm();
  ASSERT_NE(view, nullptr);
  Item<wxTextCtrl>(*view, IDC_ORDER_PRICE)->ChangeValue("250.5");
  m_controller.Disconnect();
  Command(Item<wxButton>(*view, IDC_OK), wxEVT_BUTTON);
  EXPECT_TRUE(KvTest::PumpUntil([&] { return !m_boxes.Shown().empty(); })) << "no box says the order was not sent";
  // A close would be queued: once the queue has run, it would be counted.
  EXPECT_TRUE(KvTest::PumpUntilQueueHasRun());
  EXPECT_EQ(m_windows.m_closed, 0);
  ASSERT_EQ(m_boxes.Shown().size(), 1u);
  EXPECT_EQ(m_boxes.Shown()[0].text, COrderEntryForm::kNotSentText);
  EXPECT_EQ(Item<wxTextCtrl>(*view, IDC_ORDER_PRICE)->GetValue(), "250.5");
}

// Under a Russian locale a keyboard types a decimal comma: the order goes out
// with a point, and a text that is no plain number keeps the form open.
TEST_F(OrderViews, ATypedDecimalCommaGoesOutAsAPointAndOtherTextKeepsTheForm) {
  const KvTest::CScopedLocale russian(KvTest::kRussianLocale);
  ASSERT_TRUE(russian.IsSet());
  COrderEntryView* view = OpenForm();
  ASSERT_NE(view, nullptr);
  Choose(*view, IDC_ORDER_INSTRUMENT, L"Сбербанк");
  Item<wxTextCtrl>(*view, IDC_ORDER_PRICE)->ChangeValue("12abc");
  Item<wxTextCtrl>(*view, IDC_ORDER_QUANTITY)->ChangeValue("2");
  Command(Item<wxButton>(*view, IDC_OK), wxEVT_BUTTON);
  EXPECT_TRUE(KvTest::PumpUntil([&] { return !m_boxes.Shown().empty(); })) << "no box names the price";
  // A close would be queued: once the queue has run, it would be counted.
  EXPECT_TRUE(KvTest::PumpUntilQueueHasRun());
  EXPECT_EQ(m_windows.m_closed, 0);
  ASSERT_EQ(m_boxes.Shown().size(), 1u);
  EXPECT_EQ(m_boxes.Shown()[0].text, L"Неверное число в поле «Цена»");
  EXPECT_EQ(Item<wxTextCtrl>(*view, IDC_ORDER_PRICE)->GetValue(), wxString(L"12abc"));

  Item<wxTextCtrl>(*view, IDC_ORDER_PRICE)->ChangeValue("150,5");
  Command(Item<wxButton>(*view, IDC_OK), wxEVT_BUTTON);
  EXPECT_TRUE(m_server.Peer().WaitForFrame(
      Wire("|500^kv`user.user.kv`1^1^2^NEW_ORDER_EQBR`~1`L01-00000F00~2`B~3`EQBR~4`IVANOV~5`150.5~6`2~7`SBER|"),
      KvTest::kMustHappenMs));
  EXPECT_TRUE(Pump([&] { return m_windows.m_closed == 1; }));
  EXPECT_EQ(m_boxes.Shown().size(), 1u);
}

// A box that names a field, closed with Return as the trader closes it,
// leaves the focus in that field with its whole text selected: retyping
// replaces the wrong text at once.
struct RefusedFieldCase {
  int field;
  const char* price;
  const char* quantity;
  const wchar_t* box;
};
const RefusedFieldCase kRefusedFields[] = {
    {IDC_ORDER_PRICE, "12x", "2", L"Неверное число в поле «Цена»"},
    {IDC_ORDER_QUANTITY, "250.5", "7x", L"Неверное число в поле «Кол-во»"},
};

TEST_F(OrderViews, AfterARefusalTheFocusIsInTheFieldItNamesWithItsTextSelected) {
  COrderEntryView* view = OpenForm();
  ASSERT_NE(view, nullptr);
  Choose(*view, IDC_ORDER_INSTRUMENT, L"Сбербанк");
  wxUIActionSimulator user;
  auto tap = [&](wxWindow* control) {
    view->GetWindow()->ShowControl(*control);
    EXPECT_TRUE(KvTest::PumpUntilLaidOut(*m_frame)) << "never laid out with the control in view";
    EXPECT_TRUE(KvTest::MovePointerTo(
        user, control->GetScreenPosition() + wxPoint(control->GetSize().x / 2, control->GetSize().y / 2)));
    user.MouseClick();
  };
  auto type = [&](int id, const char* text) {
    auto* edit = Item<wxTextCtrl>(*view, id);
    // A tap on the field that has the focus would only move its caret.
    if (wxWindow::FindFocus() != edit) tap(edit);
    ASSERT_TRUE(KvTest::PumpUntil([&] { return wxWindow::FindFocus() == edit; })) << id;
    edit->SelectAll();
    user.Text(text);
    ASSERT_TRUE(KvTest::PumpUntil([&] { return edit->GetValue() == text; })) << id << " reads " << edit->GetValue();
  };
  for (const RefusedFieldCase& c : kRefusedFields) {
    KvTest::CKeyedMessageBoxes boxes;
    type(IDC_ORDER_PRICE, c.price);
    type(IDC_ORDER_QUANTITY, c.quantity);
    tap(Item<wxButton>(*view, IDC_OK));
    ASSERT_TRUE(KvTest::PumpUntil([&] { return boxes.Shown().size() == 1 && boxes.AllClosed(); }, KvTest::kHungMs))
        << c.field;
    EXPECT_EQ(boxes.Shown()[0], c.box);
    auto* field = Item<wxTextCtrl>(*view, c.field);
    // The toolkit hands the focus back to the form after the box is gone.
    KvTest::PumpUntil([&] { return wxWindow::FindFocus() == field && KvTest::AllSelected(*field); },
                      KvTest::kMustHappenMs);
    wxWindow* focus = wxWindow::FindFocus();
    EXPECT_EQ(focus, field) << c.field << " has it: " << (focus != nullptr ? KvTest::Describe(*focus) : "nothing");
    long from = -1, to = -1;
    field->GetSelection(&from, &to);
    EXPECT_EQ(from, 0) << c.field;
    EXPECT_EQ(to, field->GetLastPosition()) << c.field;
    EXPECT_EQ(m_windows.m_closed, 0);
  }
  KvTest::SaveScreenshot(view->GetWindow(), "order_form_refused_field");
}

// The form's widgets over a fake host: they follow the form's rules.
class OrderFormWidgets : public testing::Test {
 protected:
  void SetUp() override {
    m_frame = new wxFrame(nullptr, wxID_ANY, "KvClient");
    m_frame->SetClientSize(240, 400);
    m_frame->Show();
    const wxSize size = m_frame->GetClientSize();
    m_view = std::make_unique<COrderEntryView>(m_host, nullptr);
    m_view->Create(nullptr, Platform::ToHwnd(m_frame), RECT{0, 0, size.x, size.y});
    ASSERT_TRUE(KvTest::PumpUntilLaidOut(*m_frame)) << "the form is never laid out";
  }
  void TearDown() override {
    m_view.reset();
    KvTest::DestroyAllTopLevels();
  }

  KvTest::CScriptedMessageBoxes m_boxes;
  KvTest::CFakeOrderEntryHost m_host;
  wxFrame* m_frame = nullptr;
  std::unique_ptr<COrderEntryView> m_view;
};

TEST_F(OrderFormWidgets, TheConditionalControlsFollowTheCheckAndTheKind) {
  COrderEntryView* view = m_view.get();
  wxCheckBox* conditional = Item<wxCheckBox>(*view, IDC_ORDER_CONDITIONAL);
  conditional->SetValue(true);
  Command(conditional, wxEVT_CHECKBOX);
  EXPECT_TRUE(Item<wxChoice>(*view, IDC_ORDER_KIND)->IsEnabled());
  EXPECT_TRUE(Item<wxChoice>(*view, IDC_CONDITION_INSTRUMENT)->IsEnabled());
  EXPECT_FALSE(Item<wxTextCtrl>(*view, IDC_PULLBACK)->IsEnabled());
  EXPECT_EQ(Item<wxStaticText>(*view, IDC_CONDITION_PRICE_LABEL)->GetLabel(), wxString(L"Цена <"));

  Choose(*view, IDC_ORDER_KIND, L"Тейкпрофит");
  EXPECT_TRUE(Item<wxTextCtrl>(*view, IDC_PULLBACK)->IsEnabled());
  EXPECT_EQ(Item<wxStaticText>(*view, IDC_CONDITION_PRICE_LABEL)->GetLabel(), wxString(L"Цена >"));
  Choose(*view, IDC_ORDER_KIND, L"Алерт");
  EXPECT_FALSE(Item<wxChoice>(*view, IDC_ORDER_INSTRUMENT)->IsEnabled());
  EXPECT_FALSE(Item<wxTextCtrl>(*view, IDC_ORDER_QUANTITY)->IsEnabled());

  wxRadioButton* sell = Item<wxRadioButton>(*view, IDC_ORDER_SELL);
  sell->SetValue(true);
  Command(sell, wxEVT_RADIOBUTTON);
  EXPECT_EQ(Item<wxStaticText>(*view, IDC_CONDITION_PRICE_LABEL)->GetLabel(), wxString(L"Цена >"));
  Choose(*view, IDC_ORDER_KIND, L"Стоплосс");
  EXPECT_TRUE(Item<wxChoice>(*view, IDC_ORDER_INSTRUMENT)->IsEnabled());

  // Wider than tall: the form scrolls.
  m_frame->SetClientSize(320, 240);
  view->GetWindow()->SetSize(m_frame->GetClientSize());
  EXPECT_TRUE(KvTest::PumpUntil([&] { return view->GetWindow()->GetScroll().IsOn(); }));
  KvTest::SaveScreenshot(view->GetWindow(), "order_form_landscape");
}

// Editing disables the check the form opened with its focus on: GTK then
// leaves the frame with no focus at all, and Escape or Tab reach nothing. The
// keys go to the price the trader came to change, its text selected.
TEST_F(OrderFormWidgets, EditingAnOrderPutsTheKeysOnItsPrice) {
  COrderEntryView* view = m_view.get();
  wxCheckBox* conditional = Item<wxCheckBox>(*view, IDC_ORDER_CONDITIONAL);
  conditional->SetFocus();
  ASSERT_TRUE(KvTest::PumpUntil([&] { return wxWindow::FindFocus() == conditional; }));
  view->EditOrder(*m_host.orders, m_host.Order(101, 3, 249.5, 10));
  ASSERT_FALSE(conditional->IsEnabled());
  wxTextCtrl* price = Item<wxTextCtrl>(*view, IDC_ORDER_PRICE);
  EXPECT_TRUE(KvTest::PumpUntil([&] { return wxWindow::FindFocus() == price; })) << "the price never has the focus";
  EXPECT_EQ(price->GetStringSelection(), wxString("249.5"));
}

// Widened from a narrow layout, the form lays its wide rows out at the new
// width: no button is squeezed below what its text needs on the way, which
// GTK answers with a negative content width.
TEST_F(OrderViews, WidenedFromANarrowLayoutNoButtonIsEverSqueezed) {
  COrderEntryView* view = OpenForm();
  ASSERT_NE(view, nullptr);
  CScrollingForm* window = view->GetWindow();
  ASSERT_NE(window->GetItem(IDC_OK), nullptr);
  // The buttons outlive the test's body: what they record does too.
  auto squeezed = std::make_shared<std::string>();
  for (wxWindow* control : window->GetForm()->GetChildren()) {
    auto* button = dynamic_cast<wxButton*>(control);
    if (button == nullptr) continue;
    button->Bind(wxEVT_SIZE, [squeezed, button](wxSizeEvent& event) {
      event.Skip();
      const int least = button->GetBestSize().x;
      if (event.GetSize().x < least)
        *squeezed += "«" + button->GetLabel().utf8_string() + "» at " + std::to_string(event.GetSize().x) + " of " +
                    std::to_string(least) + " px; ";
    });
  }
  // wx lays a window out as it is sized: each width is laid out on return.
  const int wide = window->GetNaturalSize().x + 40;
  for (int width : {170, wide, 200, wide}) window->SetSize(width, 400);
  EXPECT_EQ(*squeezed, "");
}

TEST_F(OrderViews, TheKeypadTypesIntoTheFocusedField) {
  COrderEntryView* view = OpenForm();
  ASSERT_NE(view, nullptr);
  wxTextCtrl* price = Item<wxTextCtrl>(*view, IDC_ORDER_PRICE);
  price->ChangeValue("25");
  price->SetFocus();
  price->SetInsertionPointEnd();
  ASSERT_TRUE(KvTest::PumpUntil([&] { return wxWindow::FindFocus() == price; }));
  for (int key : {IDC_KEYPAD_FIRST + 9, IDC_KEYPAD_FIRST + 10, IDC_KEYPAD_FIRST + 4, IDC_KEYPAD_FIRST + 4,
                  IDC_KEYPAD_LAST})
    Command(view->GetWindow()->GetItem(key), wxEVT_BUTTON);
  EXPECT_EQ(price->GetValue(), "250.5");
  // A real tap on a key leaves the focus in the field it types into. The
  // keypad is the form's last row: the form scrolls to it.
  view->GetWindow()->OnVScroll(SB_BOTTOM, 0);
  ASSERT_TRUE(KvTest::PumpUntilLaidOut(*m_frame)) << "the form is never laid out scrolled to its keypad";
  wxWindow* seven = view->GetWindow()->GetItem(IDC_KEYPAD_FIRST + 6);
  wxUIActionSimulator tap;
  ASSERT_TRUE(KvTest::MovePointerTo(
      tap, seven->GetScreenPosition() + wxPoint(seven->GetSize().x / 2, seven->GetSize().y / 2)));
  tap.MouseClick();
  EXPECT_TRUE(KvTest::PumpUntil([&] { return price->GetValue() == "250.57"; }));
  EXPECT_EQ(wxWindow::FindFocus(), price);
}

TEST_F(OrderViews, TheOrderBookFillsAroundTheBestPricesAndADoubleTapPresetsASell) {
  COrderBookView* book = OpenBook();
  ASSERT_NE(book, nullptr);
  wxGrid* grid = book->GetGrid();
  std::wstring caption;
  book->GetCaption(caption);
  EXPECT_EQ(caption.substr(0, 9), L"Сбербанк:");

  const COrderBookLayout& layout = book->GetLayout();
  const int half = layout.GetHalf();
  EXPECT_EQ(grid->GetNumberRows(), 2 * half);
  EXPECT_EQ(grid->GetColLabelValue(COrderBookLayout::kPrice), wxString(L"Цена"));
  // Each caption is aligned as its column's values.
  const int headerAlignments[] = {wxALIGN_LEFT, wxALIGN_RIGHT, wxALIGN_CENTRE,
                                  wxALIGN_LEFT, wxALIGN_RIGHT, wxALIGN_RIGHT};
  ASSERT_EQ(grid->GetNumberCols(), COrderBookLayout::kColumnCount);
  for (int c = 0; c < COrderBookLayout::kColumnCount; ++c)
    EXPECT_EQ(ColumnHeaderAlignment(*grid, c), headerAlignments[c]) << c;
  // The best buy just above the middle, the best sell just below, prices with the step's two decimals.
  const double bestBuy = layout.EntryAt(half - 1)->m_price.ToDouble();
  const double bestSell = layout.EntryAt(half)->m_price.ToDouble();
  EXPECT_LT(bestBuy, bestSell);
  EXPECT_EQ(grid->GetCellValue(half, COrderBookLayout::kPrice), wxString(COrderBookLayout::FormatPrice(bestSell, 2)));
  EXPECT_FALSE(grid->GetCellValue(half - 1, COrderBookLayout::kBuyVolume).empty());
  EXPECT_TRUE(grid->GetCellValue(half - 1, COrderBookLayout::kSellVolume).empty());
  EXPECT_EQ(grid->GetCellBackgroundColour(half - 1, COrderBookLayout::kPrice), wxColour(0xFF, 0xAA, 0xA0));
  EXPECT_EQ(grid->GetCellBackgroundColour(half, COrderBookLayout::kPrice), wxColour(0x9E, 0xFF, 0x87));
  EXPECT_EQ(grid->GetCellFont(half, COrderBookLayout::kPrice).GetWeight(), wxFONTWEIGHT_BOLD);
  EXPECT_NE(grid->GetCellFont(half, COrderBookLayout::kTime).GetWeight(), wxFONTWEIGHT_BOLD);
  m_frame->SetClientSize(480, 400);
  grid->SetSize(m_client->GetClientSize());
  KvTest::SaveScreenshot(grid, "order_book");

  wxGridEvent tap(grid->GetId(), wxEVT_GRID_CELL_LEFT_DCLICK, grid, half, COrderBookLayout::kPrice);
  grid->ProcessWindowEvent(tap);
  auto* form = dynamic_cast<COrderEntryView*>(
      m_controller.GetWindowManager()->FindByCommand(CAppController::kOrderEntryCommand));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Item<wxChoice>(*form, IDC_ORDER_INSTRUMENT)->GetStringSelection(), wxString(L"Сбербанк"));
  EXPECT_TRUE(Item<wxRadioButton>(*form, IDC_ORDER_SELL)->GetValue());
  EXPECT_FALSE(Item<wxCheckBox>(*form, IDC_ORDER_CONDITIONAL)->GetValue());
  EXPECT_EQ(Item<wxTextCtrl>(*form, IDC_ORDER_PRICE)->GetValue(),
            wxString(layout.EntryAt(half)->m_price.ToText()));
  // A tap on a blank row does nothing.
  if (half > layout.GetSplit()) book->OnDoubleTap(0);
  EXPECT_TRUE(m_boxes.Shown().empty());
}

// Enter on the selected level does what a double tap on it does; on a blank
// row, or with none selected, what a double tap on a blank row does: nothing.
TEST_F(OrderViews, EnterOnTheSelectedLevelPresetsTheFormAsADoubleTap) {
  COrderBookView* book = OpenBook();
  ASSERT_NE(book, nullptr);
  CBufferedListCtrl* grid = book->GetGrid();
  const COrderBookLayout& layout = book->GetLayout();
  const int half = layout.GetHalf();
  const auto form = [&] {
    return dynamic_cast<COrderEntryView*>(
        m_controller.GetWindowManager()->FindByCommand(CAppController::kOrderEntryCommand));
  };
  grid->GetGridWindow()->SetFocus();
  ASSERT_TRUE(KvTest::PumpUntil([&] { return grid->HasFocus(); }));
  wxUIActionSimulator keys;

  // No row, then a blank one when the book has fewer buys than its half.
  std::vector<int> blanks = {-1};
  if (half > layout.GetSplit()) blanks.push_back(0);
  for (int blank : blanks) {
    if (blank >= 0) KvTest::ClickCell(*grid, blank, COrderBookLayout::kPrice);
    ASSERT_EQ(grid->GetCurrentRow(), blank);
    keys.Char(WXK_RETURN);
    // The form would open from the queue: once it has run, it would be there.
    EXPECT_TRUE(KvTest::PumpUntilQueueHasRun());
    EXPECT_EQ(form(), nullptr) << "Enter on row " << blank << " opened the form";
  }

  // The best buy: the form buys at its price.
  KvTest::ClickCell(*grid, half - 1, COrderBookLayout::kPrice);
  ASSERT_EQ(grid->GetCurrentRow(), half - 1);
  const std::string price = layout.EntryAt(half - 1)->m_price.ToText();
  grid->GetGridWindow()->SetFocus();
  ASSERT_TRUE(KvTest::PumpUntil([&] { return grid->HasFocus(); }));
  keys.Char(WXK_RETURN);
  ASSERT_TRUE(Pump([&] { return form() != nullptr; })) << "Enter on a level opened no form";
  EXPECT_EQ(Item<wxChoice>(*form(), IDC_ORDER_INSTRUMENT)->GetStringSelection(), wxString(L"Сбербанк"));
  EXPECT_TRUE(Item<wxRadioButton>(*form(), IDC_ORDER_BUY)->GetValue());
  EXPECT_EQ(Item<wxTextCtrl>(*form(), IDC_ORDER_PRICE)->GetValue(), wxString(price));
  EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(OrderViews, TheBookStaysAtItsLeftEdgeAndItsCaptionsShowTheirStart) {
  // Narrower than its columns, as on a portrait screen: the grid can scroll sideways.
  COrderBookView* book = OpenBook();
  ASSERT_NE(book, nullptr);
  wxGrid* grid = book->GetGrid();
  const auto leftmost = [&] {
    int x = -1;
    int y = -1;
    grid->GetViewStart(&x, &y);
    return x;
  };
  const auto cells = [&] { return KvTest::GridText(*grid); };
  EXPECT_EQ(leftmost(), 0) << "open";

  const std::wstring before = cells();
  bool moved = false;
  for (int tick = 0; tick < 60 && !moved; ++tick) {
    m_server.Tick();
    moved = KvTest::PumpUntil(
        [&] {
          m_controller.ProcessEvents(50);
          return cells() != before;
        },
        200);
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(leftmost(), 0) << "update";
  for (const wxSize size : {wxSize(160, 300), wxSize(480, 400), wxSize(240, 400)}) {
    m_frame->SetClientSize(size);
    grid->SetSize(size);
    ASSERT_TRUE(KvTest::PumpUntilLaidOut(*m_frame)) << size.x << ": the book is never laid out";
    EXPECT_EQ(leftmost(), 0) << size.x;
  }
  KvTest::SaveScreenshot(grid, "order_book_portrait");

  // A caption wider than its column is drawn from the left, its start in view.
  wxClientDC dc(grid);
  dc.SetFont(grid->GetLabelFont());
  for (int c = COrderBookLayout::kBuyVolume; c < COrderBookLayout::kColumnCount; ++c) {
    const auto* renderer = dynamic_cast<const CAlignedHeaderRenderer*>(
        &grid->GetTable()->GetAttrProvider()->GetColumnHeaderRenderer(c));
    ASSERT_NE(renderer, nullptr) << c;
    const wxString caption = grid->GetColLabelValue(c);
    const int width = grid->GetColSize(c);
    if (dc.GetTextExtent(caption).GetWidth() > width) {
      EXPECT_EQ(renderer->CaptionAlignment(dc, caption, width), wxALIGN_LEFT) << c;
    }
  }
}

TEST_F(OrderViews, ABookIsRetargetedByItsNodeAndKeepsItsWidthsForTheNextBook) {
  auto* book = dynamic_cast<COrderBookView*>(m_controller.OpenInstrumentView(
      CAppController::kOrderBookCommand, L"EQBR", CInstrument(L"Сбербанк", L"SBER")));
  ASSERT_NE(book, nullptr);
  ASSERT_TRUE(Pump([&] { return book->GetGrid()->GetNumberRows() > 0; }));
  const std::wstring sber = book->GetCellText(book->GetLayout().GetHalf(), COrderBookLayout::kPrice);

  // Another instrument: the old rows go at once, the new book's come.
  CConfigNode gazprom("orderbook");
  gazprom.SetAttribute("market", std::string_view("EQBR"));
  gazprom.SetAttribute("shortname", std::string_view(Platform::WideToCp1251(L"Газпром")));
  book->RestoreState(&gazprom);
  EXPECT_TRUE(book->IsSubscribed());
  ASSERT_TRUE(Pump([&] { return book->GetGrid()->GetNumberRows() > 0; }));
  EXPECT_NE(book->GetCellText(book->GetLayout().GetHalf(), COrderBookLayout::kPrice), sber);

  // Nothing to subscribe: no instrument, or a market without a book table.
  const struct {
    const char* market;
    const char* name;
  } empty[] = {{"EQBR", ""}, {"", "X"}, {"FEV", "SBER"}};
  for (const auto& c : empty) {
    CConfigNode node("orderbook");
    node.SetAttribute("market", std::string_view(c.market));
    node.SetAttribute("shortname", std::string_view(c.name));
    book->RestoreState(&node);
    EXPECT_FALSE(book->IsSubscribed()) << c.market << " " << c.name;
    EXPECT_EQ(book->GetGrid()->GetNumberRows(), 0) << c.market << " " << c.name;
  }

  // A width the user dragged is kept in the node and given to the next book.
  book->RestoreState(&gazprom);
  wxGrid* grid = book->GetGrid();
  grid->SetColSize(COrderBookLayout::kPrice, 97);
  wxGridSizeEvent dragged(grid->GetId(), wxEVT_GRID_COL_SIZE, grid, COrderBookLayout::kPrice);
  grid->ProcessWindowEvent(dragged);
  std::unique_ptr<CConfigNode> saved = book->SaveState();
  EXPECT_EQ(saved->GetAttribute("market"), "EQBR");
  EXPECT_EQ(saved->GetAttribute("shortname"), Platform::WideToCp1251(L"Газпром"));
  ASSERT_NE(saved->FindChild("columns"), nullptr);
  EXPECT_EQ(saved->FindChild("columns")->GetChildCount(), 5);
  EXPECT_EQ(saved->FindChild("columns")->FindChild("c2")->GetAttributeLong("len", 0), 97);

  auto second = MakeOrderBookView(m_controller, m_controller.GetOrderBookFeed());
  second->Create(saved.get(), Platform::ToHwnd(m_client), RECT{0, 0, 200, 200});
  auto* copy = static_cast<COrderBookView*>(second.get());
  EXPECT_EQ(copy->GetGrid()->GetColSize(COrderBookLayout::kPrice), 97);
  EXPECT_TRUE(copy->IsSubscribed());
  // Its window gone, the view has left the feed.
  copy->GetGrid()->Destroy();
  EXPECT_FALSE(copy->IsSubscribed());
  COrderBookView::SharedWidths().clear();
}


// The server sends a book again as one row frame per deleted and per inserted
// level, and the drain on the frame's timer stops after its budget: the
// deletes may be applied, and the event loop run, before the inserts come.
TEST_F(OrderViews, TheChosenLevelOutlastsAResendOverTwoDrainsButNotAnotherInstrument) {
  constexpr char kBookTable[] = "ORDERBOOK_EQBR";
  auto* book = dynamic_cast<COrderBookView*>(m_controller.OpenInstrumentView(
      CAppController::kOrderBookCommand, L"EQBR", CInstrument(L"Сбербанк", L"SBER")));
  ASSERT_NE(book, nullptr);
  CBufferedListCtrl* grid = book->GetGrid();
  const COrderBookLayout& layout = book->GetLayout();
  ASSERT_TRUE(Pump([&] { return grid->GetNumberRows() > 0 && layout.GetSplit() > 0; }));
  const int bestBuy = layout.GetHalf() - 1;
  grid->ShowRow(bestBuy);
  KvTest::ClickCell(*grid, bestBuy, COrderBookLayout::kPrice);
  ASSERT_TRUE(book->GetSelectedLevel()) << "the click chose no level";
  const double chosen = book->GetSelectedLevel()->price;
  const auto lit = [&] {
    const wxArrayInt rows = grid->GetSelectedRows();
    const COrderBookEntry* entry = rows.size() == 1 ? layout.EntryAt(rows[0]) : nullptr;
    return entry != nullptr && entry->m_price.ToDouble() == chosen;
  };
  ASSERT_TRUE(lit());

  const std::string sber = Platform::WideToCp1251(L"Сбербанк");
  std::vector<KvTest::WireRow> levels;
  for (const KvTest::WireRow& row : m_server.GetRows(kBookTable))
    if (row.count(1) != 0 && row.at(1) == sber) levels.push_back(row);
  ASSERT_EQ(levels.size(), layout.GetEntries().size());
  for (const KvTest::WireRow& row : levels) m_server.DeleteRow(kBookTable, std::stoul(row.at(0)));
  ASSERT_TRUE(Pump([&] { return layout.GetEntries().empty(); }));
  auto ran = std::make_shared<bool>(false);
  grid->CallAfter([ran] { *ran = true; });
  ASSERT_TRUE(Pump([&] { return *ran; }));
  EXPECT_TRUE(grid->GetSelectedRows().empty());
  for (const KvTest::WireRow& row : levels) m_server.PutRow(kBookTable, row);
  ASSERT_TRUE(Pump([&] { return layout.GetEntries().size() == levels.size(); }));
  EXPECT_TRUE(lit()) << "the chosen level came back unlit";

  // Another instrument, then the first again: the level went with its book.
  for (const wchar_t* name : {L"Газпром", L"Сбербанк"}) {
    CConfigNode node("orderbook");
    node.SetAttribute("market", std::string_view("EQBR"));
    node.SetAttribute("shortname", std::string_view(Platform::WideToCp1251(name)));
    book->RestoreState(&node);
    ASSERT_TRUE(Pump([&] { return layout.GetSplit() > 0; }));
  }
  ASSERT_TRUE(Pump([&] { return layout.GetEntries().size() == levels.size(); }));
  EXPECT_FALSE(book->GetSelectedLevel());
  EXPECT_TRUE(grid->GetSelectedRows().empty());
}

// The expiry date reads day.month.year whatever the process locale: the
// platform's date picker wrote the locale's order, and month first under most.
TEST_F(OrderViews, TheExpiryDateReadsDayMonthYearUnderAnyLocale) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  for (const char* locale : {"C", "ru_RU.UTF-8"}) {
    // scripts/install-deps generates the Russian one for the tests.
    ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
    COrderEntryView* view = OpenForm();
    ASSERT_NE(view, nullptr);
    auto* date = Item<CDateEdit>(*view, IDC_ORDER_EXPIRY);
    ASSERT_NE(date, nullptr);
    view->GetForm().SetExpiry({13, 12, 2026});
    view->Push();
    EXPECT_EQ(date->GetValue(), wxString(L"13.12.2026")) << locale;
    view->GetForm().SetExpiry({5, 3, 2027});
    view->Push();
    EXPECT_EQ(date->GetValue(), wxString(L"05.03.2027")) << locale;
  }
  std::setlocale(LC_ALL, before.c_str());
}

// A date typed into the field (the keypad types without telling it) goes out
// as the server reads it: day, month and year without leading zeros.
TEST_F(OrderViews, ATypedExpiryDateGoesOutAsTheServerReadsIt) {
  COrderEntryView* view = OpenForm();
  ASSERT_NE(view, nullptr);
  wxCheckBox* conditional = Item<wxCheckBox>(*view, IDC_ORDER_CONDITIONAL);
  conditional->SetValue(true);
  Command(conditional, wxEVT_CHECKBOX);
  Choose(*view, IDC_ORDER_KIND, L"Алерт");
  Choose(*view, IDC_CONDITION_INSTRUMENT, L"Сбербанк");
  Item<wxTextCtrl>(*view, IDC_CONDITION_PRICE)->ChangeValue("245");
  auto* date = Item<CDateEdit>(*view, IDC_ORDER_EXPIRY);
  ASSERT_NE(date, nullptr);
  EXPECT_FALSE(date->IsEnabled());
  wxCheckBox* expires = Item<wxCheckBox>(*view, IDC_ORDER_EXPIRES);
  expires->SetValue(true);
  Command(expires, wxEVT_CHECKBOX);
  EXPECT_TRUE(date->IsEnabled());
  date->ChangeValue("05.03.2027");
  KvTest::SaveScreenshot(view->GetWindow(), "order_form_expiry");

  Command(Item<wxButton>(*view, IDC_OK), wxEVT_BUTTON);
  EXPECT_TRUE(m_server.Peer().WaitForFrame(
      Wire("|500^kv`user.user.kv`1^1^2^STOPLOSS_EQBR`~3`EQBR~4`SBER~6`3~8`2~10`245~11`5.3.2027~18`L01-00000F00"
           "~19`IVANOV|"),
      KvTest::kMustHappenMs));
}

// Up and Down turn the part of the date the caret stands in; a date typed
// only in part gives way to the last whole one.
TEST_F(OrderViews, TheExpiryDateStepsAPartAtATime) {
  COrderEntryView* view = OpenForm();
  ASSERT_NE(view, nullptr);
  auto* date = Item<CDateEdit>(*view, IDC_ORDER_EXPIRY);
  ASSERT_NE(date, nullptr);
  date->SetDate({31, 1, 2026});
  auto press = [&](int key, long caret) {
    date->SetInsertionPoint(caret);
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = key;
    down.SetEventObject(date);
    date->ProcessWindowEvent(down);
  };
  press(WXK_UP, 4);
  EXPECT_EQ(date->GetValue(), "28.02.2026");
  long from = 0, to = 0;
  date->GetSelection(&from, &to);
  EXPECT_EQ(from, 3);
  EXPECT_EQ(to, 5);
  press(WXK_DOWN, 0);
  EXPECT_EQ(date->GetValue(), "27.02.2026");
  press(WXK_UP, 8);
  EXPECT_EQ(date->GetValue(), "27.02.2027");
  press(WXK_DOWN, 1);
  EXPECT_EQ(date->GetValue(), "26.02.2027");
  EXPECT_EQ(date->GetDate(), (CFormDate{26, 2, 2027}));

  date->ChangeValue("1.3.");
  EXPECT_EQ(date->GetDate(), (CFormDate{26, 2, 2027}));
  wxFocusEvent leave(wxEVT_KILL_FOCUS, date->GetId());
  leave.SetEventObject(date);
  date->ProcessWindowEvent(leave);
  EXPECT_EQ(date->GetValue(), "26.02.2027");
}

}  // namespace

namespace {

// The form fills a frame placed on the display as the terminal's frame is.
class OrderFormOnDisplay : public OrderViews, public testing::WithParamInterface<KvTest::DisplayCase> {
 protected:
  void PlaceFrame() override { PlaceFrameOnDisplay(*m_frame); }
  KvTest::CStandInDisplay m_standIn{GetParam().area};
};

}  // namespace

TEST_P(OrderFormOnDisplay, FieldsAndKeysKeepSensibleSizesAndAllCanBeReached) {
  const KvTest::DisplayCase& display = GetParam();
  EXPECT_TRUE(display.area.Contains(m_frame->GetScreenRect())) << display.name;
  COrderEntryView* view = OpenForm();
  ASSERT_NE(view, nullptr);
  CScrollingForm* window = view->GetWindow();
  const std::string where = std::string("order form at ") + display.name + ": ";
  KvTest::ExpectReachable(*m_frame, where);
  // No wider than a quarter more than it needs: a field stays a field, a key a key.
  const int natural = window->GetNaturalSize().x;
  EXPECT_LE(window->GetForm()->GetSize().x, natural * 5 / 4) << where;
  // Its short fields stay beside their labels, keeping the keypad on the screen.
  EXPECT_FALSE(window->IsOneColumn()) << where;
  for (int id = IDC_KEYPAD_FIRST; id <= IDC_KEYPAD_LAST; ++id) {
    wxWindow* key = window->GetItem(id);
    ASSERT_NE(key, nullptr) << id;
    // About a dialog button's proportions, not a bar.
    EXPECT_LE(key->GetSize().x, 4 * key->GetSize().y) << where << KvTest::Describe(*key);
  }
  KvTest::SaveScreenshot(m_frame, std::string("fit_order_form_") + display.name);
  window->OnVScroll(SB_BOTTOM, 0);
  KvTest::SaveScreenshot(m_frame, std::string("fit_order_form_bottom_") + display.name);
}

INSTANTIATE_TEST_SUITE_P(Displays, OrderFormOnDisplay, testing::ValuesIn(KvTest::kDisplays),
                         KvTest::DisplayName);

namespace {

// A broker's real names, longer than the demo's: markets of two words and
// one wider than a small screen, a client's full name.
void GiveLongNames(KvTest::CFakeOrderEntryHost& host) {
  host.markets = {{L"Валютный рынок и рынок драгоценных металлов", L"CURR"},
                  {L"Рынок облигаций", L"BOND"},
                  {L"Фондовый рынок", L"EQBR"}};
  host.instruments = {{L"EQBR", {{L"Газпром ао", L"GAZP"}, {L"Сбербанк России ао", L"SBER"}}},
                      {L"BOND", {{L"ОФЗ 26238 ПД", L"SU26238RMFS4"}}},
                      {L"CURR", {{L"Доллар США", L"USD000UTSTOM"}}}};
  host.clients = {{L"Иванов Иван Иванович", KvTest::CFakeOrderEntryHost::kClient}};
}

// The order form with long names fills a frame on a small screen whose
// bottom edge is the real screen's, so that a list dropped near it meets it.
class OrderFormLongNames : public testing::TestWithParam<KvTest::DisplayCase> {
 protected:
  void SetUp() override {
    GiveLongNames(m_host);
    m_frame = new wxFrame(nullptr, wxID_ANY, "KvClient");
    PlaceFrameOnDisplay(*m_frame);
    m_frame->Show();
    ASSERT_TRUE(KvTest::PumpUntil([&] { return m_frame->IsShownOnScreen(); }));
    m_frame->Raise();
    const wxSize size = m_frame->GetClientSize();
    m_view = std::make_unique<COrderEntryView>(m_host, nullptr);
    m_view->Create(nullptr, Platform::ToHwnd(m_frame), RECT{0, 0, size.x, size.y});
    ASSERT_TRUE(KvTest::PumpUntil([&] { return m_view->GetWindow()->IsShownOnScreen(); }));
    ASSERT_TRUE(KvTest::PumpUntilLaidOut(*m_frame));
    m_where = std::string("order form at ") + GetParam().name + ": ";
  }
  void TearDown() override {
    m_view.reset();
    KvTest::DestroyAllTopLevels();
  }
  KvTest::CStandInDisplay m_standIn{KvTest::AtScreensBottom(GetParam().area)};
  KvTest::CScriptedMessageBoxes m_boxes;
  KvTest::CFakeOrderEntryHost m_host;
  wxFrame* m_frame = nullptr;
  std::unique_ptr<COrderEntryView> m_view;
  std::string m_where;
};

}  // namespace

// A list beside another in a row too narrow for both stands below it instead,
// and a list refilled with longer names takes the room they need.
TEST_P(OrderFormLongNames, EveryDropListShowsItsChoiceWhole) {
  CScrollingForm* window = m_view->GetWindow();
  wxCheckBox* conditional = Item<wxCheckBox>(*m_view, IDC_ORDER_CONDITIONAL);
  conditional->SetValue(true);
  Command(conditional, wxEVT_CHECKBOX);
  ASSERT_TRUE(KvTest::PumpUntilLaidOut(*m_frame)) << m_where;
  KvTest::SaveScreenshot(m_frame, std::string("long_names_order_form_") + GetParam().name);
  EXPECT_EQ(KvTest::ExpectDropListsWhole(*window, m_where), 7) << m_where;
  KvTest::ExpectReachable(*m_frame, m_where);

  Choose(*m_view, IDC_CONDITION_MARKET, L"Рынок облигаций");
  Choose(*m_view, IDC_ORDER_MARKET, L"Рынок облигаций");
  ASSERT_TRUE(KvTest::PumpUntilLaidOut(*m_frame)) << m_where;
  ASSERT_EQ(Item<wxChoice>(*m_view, IDC_ORDER_INSTRUMENT)->GetStringSelection(), wxString(L"ОФЗ 26238 ПД"));
  KvTest::SaveScreenshot(m_frame, std::string("long_names_order_form_bonds_") + GetParam().name);
  EXPECT_EQ(KvTest::ExpectDropListsWhole(*window, m_where + "refilled: "), 7) << m_where;
  KvTest::ExpectReachable(*m_frame, m_where + "refilled: ");
}

// Each way the form scrolls, by the pointer and by the keys, ends with no line
// of the toolkit: a list squeezed to a pixel made GTK complain on each move.
TEST_P(OrderFormLongNames, EveryScrollPathIsQuiet) {
  CScrollingForm* window = m_view->GetWindow();
  KvTest::CScrollPaths paths(*window, *window, m_where);
  paths.TapBelowTheThumb();
  KvTest::SaveScreenshot(m_frame, std::string("long_names_order_form_paged_") + GetParam().name);
  paths.TapACutControl();
  paths.DragTheThumbToTheTop();
  paths.TabRound();
  paths.OpenEachDropList();
}

INSTANTIATE_TEST_SUITE_P(Screens, OrderFormLongNames, testing::ValuesIn(KvTest::kSmallScreens),
                         KvTest::ScreenName);
