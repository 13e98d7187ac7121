#include "app/settings/SettingsDlg.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/sizer.h>

#include "app/forms/DialogBase.h"
#include "app/forms/DisplayPlacement.h"
#include "app/forms/GuardedHandler.h"
#include "app/forms/KeyboardWalk.h"
#include "app/forms/ScreenFit.h"
#include "app/res/Resource.h"
#include "app/res/Strings.h"
#include "platform/MessageBox.h"
#include "platform/wx/StockLabels.h"
#include "platform/wx/TextMetrics.h"
#include "platform/wx/WxWindows.h"

CSettingsDlg::CSettingsDlg(wxWindow* parent, CProgramConfig& config, int firstPage)
    : wxDialog(parent, wxID_ANY, wxString(kCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_shown(kPageCount, false) {
  m_sheet = new wxNotebook(this, wxID_ANY);
  m_connection = new CSettingsConnectionDlg(m_sheet, config);
  m_proxy = new CSettingsProxyDlg(m_sheet, config);
  m_security = new CSettingsSecurityDlg(m_sheet, config);
  m_general = new CSettingsGeneralDlg(m_sheet);
  m_editPages = {m_connection, m_proxy, m_security, nullptr};
  for (int id : {IDD_SETTINGS_CONNECTION, IDD_SETTINGS_PROXY, IDD_SETTINGS_SECURITY, IDD_SETTINGS_GENERAL})
    m_tabTexts.push_back(CScrollingForm::TemplateOf(id).caption);
  m_sheet->AddPage(m_connection, wxString(m_tabTexts[0]));
  m_sheet->AddPage(m_proxy, wxString(m_tabTexts[1]));
  m_sheet->AddPage(m_security, wxString(m_tabTexts[2]));
  m_sheet->AddPage(m_general, wxString(m_tabTexts[3]));

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_sheet, 1, wxEXPAND | wxALL, kSheetBorder);
  wxStdDialogButtonSizer* buttons = CreateStdDialogButtonSizer(wxOK | wxCANCEL);
  Platform::LabelStockButtons(*buttons);
  sizer->Add(buttons, 0, wxEXPAND | wxALL, 4);
  SetSizer(sizer);
  FitToPages();
  Layout();
  FitTabs();

  if (firstPage < 0 || firstPage >= kPageCount) firstPage = 0;
  m_sheet->ChangeSelection(firstPage);
  PageShown(firstPage);
  m_sheet->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &CSettingsDlg::OnPageChanging, this);
  m_sheet->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CSettingsDlg::OnPageChanged, this);
  m_sheet->Bind(wxEVT_SIZE, &CSettingsDlg::OnSheetSize, this);
  Bind(wxEVT_BUTTON, &CSettingsDlg::OnOK, this, wxID_OK);
  CancelOnEscape(*this);
  KeyboardWalk::WalkWithTab(*this);
}

void CSettingsDlg::FitToPages() {
  // The sheet opens showing the largest page whole and every tab, as far as
  // the display allows; it may shrink from there.
  wxSize largest;
  for (size_t i = 0; i < m_sheet->GetPageCount(); ++i) largest.IncTo(Page(i)->GetNaturalSize());
  wxSize sheet = m_sheet->CalcSizeFromPage(largest);
  sheet.x = std::max(sheet.x, TabsWidth());
  m_sheet->SetMinSize(sheet);
  Fit();
  const wxSize best = GetClientSize();
  m_sheet->SetMinSize(wxDefaultSize);
  // A page may shrink as far as a form follows: it scrolls what is taller.
  KeepDialogAboveLeast(*this, *m_sheet, m_sheet->CalcSizeFromPage(Page(0)->GetLeastSize()));
  if (PlaceDialogOnDisplay(*this, best)) {
    // A page taller than the display scrolls whichever way the screen stands.
    for (size_t i = 0; i < m_sheet->GetPageCount(); ++i) Page(i)->SetScrollInPortrait(true);
  }
  // Cut narrower than a page, that page stands in one column and breaks its
  // rows, which needs more height.
  const int pageWidth = GetClientSize().x - 2 * kSheetBorder - m_sheet->CalcSizeFromPage(wxSize(0, 0)).x;
  wxSize laidOut;
  bool narrowed = false;
  for (size_t i = 0; i < m_sheet->GetPageCount(); ++i) {
    Page(i)->FollowWidth(pageWidth);
    narrowed = narrowed || Page(i)->IsNarrowed();
    // Room for whatever is chosen on the page later.
    laidOut.IncTo(Page(i)->GetLargestLaidOutSize());
  }
  if (narrowed) {
    const int height = SizerLeastWith(*this, *m_sheet, wxSize(0, m_sheet->CalcSizeFromPage(laidOut).y)).y;
    PlaceDialogOnDisplay(*this, wxSize(best.x, std::max(height, best.y)));
  }
}

CScrollingForm* CSettingsDlg::Page(size_t page) const { return static_cast<CScrollingForm*>(m_sheet->GetPage(page)); }

std::vector<int> CSettingsDlg::TabTextWidths() const {
  std::vector<int> widths;
  for (const std::wstring& text : m_tabTexts) widths.push_back(m_sheet->GetTextExtent(wxString(text)).x);
  return widths;
}

int CSettingsDlg::TabsWidth() const {
  // The notebook does not count its tabs in its size: a tab is its text and padding.
  int width = kTabPadding;
  for (int text : TabTextWidths()) width += text + kTabPadding;
  return width;
}

void CSettingsDlg::FitTabs() {
  // Cut texts keep every tab in one tap's reach only while they all fit side
  // by side; where the strip has to scroll anyway, a cut name only hides which
  // page is which, so every tab shows its whole name and the strip scrolls.
  const int count = static_cast<int>(m_tabTexts.size());
  const int room = m_sheet->GetSize().x - kTabPadding * (count + 1);
  const std::vector<int> widths = ScreenFit::SharedWidths(TabTextWidths(), room);
  wxClientDC dc(m_sheet);
  dc.SetFont(m_sheet->GetFont());
  std::vector<wxString> texts;
  int used = 0;
  bool fits = true;
  for (int i = 0; i < count; ++i) {
    const wxString whole(m_tabTexts[i]);
    texts.push_back(Platform::FitTextIn(dc, whole, widths[i]));
    used += dc.GetTextExtent(texts.back()).x;
    // A tab cut to one letter names no page, and GTK's strip would scroll it all the same.
    fits = fits && (texts.back() == whole || whole.StartsWith(texts.back().Left(kLeastTabStem)));
  }
  if (!fits || used > room) texts.assign(m_tabTexts.begin(), m_tabTexts.end());
  for (int i = 0; i < count; ++i)
    if (m_sheet->GetPageText(i) != texts[i]) m_sheet->SetPageText(i, texts[i]);
}

void CSettingsDlg::OnSheetSize(wxSizeEvent& event) {
  event.Skip();
  RunGuarded(this, [&] { FitTabs(); });
}

int CSettingsDlg::DoModal() { return ShowModal() == wxID_OK ? IDOK : IDCANCEL; }

void CSettingsDlg::PageShown(int page) {
  if (page < 0 || page >= kPageCount) return;
  m_shown[page] = true;
  if (m_editPages[page] != nullptr) m_editPages[page]->OnSetActive();
}

bool CSettingsDlg::CheckPage(int page) {
  CSettingsEditPage* edit = m_editPages[page];
  wxWindow* wrong = nullptr;
  if (edit == nullptr || !m_shown[page] || edit->CheckFields(wrong)) return true;
  if (m_sheet->GetSelection() != page) m_sheet->ChangeSelection(page);
  MessageBoxW(Platform::ToHwnd(this), kPortRangeText, LoadResourceString(IDS_APP_TITLE).c_str(),
              MB_OK | MB_ICONEXCLAMATION);
  // The trader retypes the refused value at once.
  if (wrong != nullptr) KeyboardWalk::FocusToRetype(*wrong);
  return false;
}

void CSettingsDlg::OnPageChanging(wxBookCtrlEvent& event) {
  bool leave = true;
  RunGuarded(this, [&] { leave = CheckPage(event.GetOldSelection()); });
  if (!leave) event.Veto();
}

void CSettingsDlg::OnPageChanged(wxBookCtrlEvent& event) {
  event.Skip();
  RunGuarded(this, [&] { PageShown(event.GetSelection()); });
}

void CSettingsDlg::OnOK(wxCommandEvent&) {
  // A double tap on OK clicks it twice before the sheet has gone: the second
  // click applies and ends nothing more.
  if (!IsModal()) return;
  bool applied = false;
  RunGuarded(this, [&] {
    for (int page = 0; page < kPageCount; ++page)
      if (!CheckPage(page)) return;
    // Each shown page saves the whole file, as it was when it was applied.
    for (int page = 0; page < kPageCount; ++page)
      if (m_shown[page] && m_editPages[page] != nullptr) m_editPages[page]->OnApply();
    applied = true;
  });
  // A page that could not be saved leaves the sheet open to retry or cancel.
  if (applied) EndModal(wxID_OK);
}
