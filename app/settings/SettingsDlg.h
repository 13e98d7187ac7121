#pragma once
// The settings sheet "Настройки": the connection, proxy, security and
// general pages in this order, the first shown first. OK applies every
// editing page that was shown (each saves the file); Cancel saves nothing.
// A page whose port is not a number from 0 to 65535 keeps the sheet open.

#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/notebook.h>

#include "app/settings/SettingsPages.h"

class CSettingsDlg : public wxDialog {
 public:
  static constexpr const wchar_t* kCaption = L"Настройки";
  static constexpr int kPageCount = 4;
  // What a tab adds to its text: its padding and frame.
  static constexpr int kTabPadding = 28;
  // The fewest letters a cut tab keeps: fewer tell no page from another.
  static constexpr size_t kLeastTabStem = 2;
  // Around the sheet, inside the dialog.
  static constexpr int kSheetBorder = 4;

  CSettingsDlg(wxWindow* parent, CProgramConfig& config, int firstPage = 0);

  // IDOK or IDCANCEL.
  int DoModal();

  wxNotebook* GetSheet() const { return m_sheet; }
  CSettingsConnectionDlg* GetConnectionPage() const { return m_connection; }
  CSettingsProxyDlg* GetProxyPage() const { return m_proxy; }
  CSettingsSecurityDlg* GetSecurityPage() const { return m_security; }
  CSettingsGeneralDlg* GetGeneralPage() const { return m_general; }
  bool WasShown(int page) const { return m_shown[page]; }

 private:
  void FitToPages();
  CScrollingForm* Page(size_t page) const;
  // The tabs' whole texts, measured.
  std::vector<int> TabTextWidths() const;
  // The width that shows every tab side by side.
  int TabsWidth() const;
  // Every tab's text whole, or every tab within the sheet's width with its
  // text cut where that keeps them all in view.
  void FitTabs();
  void OnSheetSize(wxSizeEvent& event);
  void PageShown(int page);
  // False when a shown page holds a value it cannot keep; that page is
  // brought forward with the box.
  bool CheckPage(int page);
  void OnPageChanging(wxBookCtrlEvent& event);
  void OnPageChanged(wxBookCtrlEvent& event);
  void OnOK(wxCommandEvent& event);

  wxNotebook* m_sheet;
  CSettingsConnectionDlg* m_connection;
  CSettingsProxyDlg* m_proxy;
  CSettingsSecurityDlg* m_security;
  CSettingsGeneralDlg* m_general;
  std::vector<CSettingsEditPage*> m_editPages;  // by page index; the general page has none
  std::vector<bool> m_shown;
  std::vector<std::wstring> m_tabTexts;  // whole, by page index
};
