/*
 * Checks the wx combo sink and window-text adapters: the sink fills a plain choice and a sorted
 * read-only combo, freezes and thaws redraw, selects and clears, and the text adapter reads an
 * edit's value or a label, cut to a character limit.
 */
#include "app/forms/WxComboSink.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "tests/support/wx/WxTestSupport.h"

TEST(WxComboSink, FillsAChoiceAndASortedOneAnswersWhereTheItemWent) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "combo");
  auto* plain = new wxChoice(frame, wxID_ANY);
  auto* sorted = new wxComboBox(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                wxCB_READONLY | wxCB_SORT);
  {
    CWxComboSink sink(plain, plain);
    sink.SetRedraw(false);
    // Two freezes and then one thaw leave the choice unfrozen, so repeated SetRedraw(false) calls
    // do not stack.
    sink.SetRedraw(false);
    EXPECT_TRUE(plain->IsFrozen());
    EXPECT_EQ(sink.AddString(L"EQBR"), 0);
    EXPECT_EQ(sink.AddString(L"FUTS"), 1);
    sink.SetRedraw(true);
    EXPECT_FALSE(plain->IsFrozen());
    sink.SetCurSel(1);
    EXPECT_EQ(CWxWindowText(plain).GetWindowText(256), L"FUTS");
    sink.ResetContent();
    EXPECT_EQ(plain->GetCount(), 0u);
    // Left frozen, it thaws when it goes.
    sink.SetRedraw(false);
  }
  // The sink left the choice frozen and has now gone out of scope; the choice must be thawed.
  EXPECT_FALSE(plain->IsFrozen());
  CWxComboSink sortedSink(sorted, sorted);
  sortedSink.AddString(L"Лукойл");
  // The second string sorts before the first, so AddString returns its sorted index 0, not the end
  // position.
  EXPECT_EQ(sortedSink.AddString(L"Газпром"), 0);
  EXPECT_EQ(sorted->GetString(1), wxString(L"Лукойл"));
  KvTest::DestroyAllTopLevels();
}

TEST(WxComboSink, WindowTextIsTheEditsValueOrTheLabelCutToTheLimit) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "texts");
  auto* edit = new wxTextCtrl(frame, wxID_ANY, L"250.15");
  auto* label = new wxStaticText(frame, wxID_ANY, L"Сбербанк");
  EXPECT_EQ(CWxWindowText(edit).GetWindowText(256), L"250.15");
  // A limit of 3 keeps only "250" of "250.15".
  EXPECT_EQ(CWxWindowText(edit).GetWindowText(3), L"250");
  EXPECT_EQ(CWxWindowText(label).GetWindowText(256), L"Сбербанк");
  KvTest::DestroyAllTopLevels();
}
