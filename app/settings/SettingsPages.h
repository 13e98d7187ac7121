#pragma once
// The four pages of the settings sheet. The connection, proxy and security
// pages edit a copy of their record of the program configuration and, on
// Apply, put it back and save the file; the general page turns the screen
// at once and keeps nothing in the file.

#include <string>

#include <wx/choice.h>
#include <wx/textctrl.h>

#include "app/settings/SettingsModel.h"
#include "app/settings/SettingsPageBase.h"

// The editing pages: the sheet checks their fields before it applies them.
class CSettingsEditPage : public CSettingsPageBase {
 public:
  using CSettingsPageBase::CSettingsPageBase;
  // False with the field to fix when a field does not hold a valid value.
  virtual bool CheckFields(wxWindow*& wrong) = 0;
  // The fields into the record, the record into the configuration, the file saved.
  virtual void OnApply() = 0;

 protected:
  wxTextCtrl* Edit(int id) const { return static_cast<wxTextCtrl*>(GetItem(id)); }
  wxChoice* List(int id) const { return static_cast<wxChoice*>(GetItem(id)); }
  std::wstring Text(int id) const { return Edit(id)->GetValue().ToStdWstring(); }
  bool Checked(int id) const;
  void SetText(int id, const std::wstring& text) { Edit(id)->ChangeValue(wxString(text)); }
  void SetChecked(int id, bool checked);
  // The port edit's number, checked.
  bool CheckPort(int id, wxWindow*& wrong) const;
};

class CSettingsConnectionDlg : public CSettingsEditPage {
 public:
  CSettingsConnectionDlg(wxWindow* sheet, CProgramConfig& config);
  bool CheckFields(wxWindow*& wrong) override;
  void OnApply() override;

 private:
  CConnectionPageModel m_model;
};

class CSettingsProxyDlg : public CSettingsEditPage {
 public:
  static constexpr const wchar_t* kTypes[] = {L"Не использовать прокси", L"SOCKS v.4 Сервер", L"SOCKS v.5 Сервер",
                                              L"HTTPS"};

  CSettingsProxyDlg(wxWindow* sheet, CProgramConfig& config);
  bool CheckFields(wxWindow*& wrong) override;
  void OnApply() override;

 private:
  CProxyPageModel m_model;
};

class CSettingsSecurityDlg : public CSettingsEditPage {
 public:
  static constexpr const wchar_t* kTypes[] = {L"Не использовать безопасность", L"Использовать безопасность"};

  CSettingsSecurityDlg(wxWindow* sheet, CProgramConfig& config);
  bool CheckFields(wxWindow*&) override { return true; }
  void OnApply() override;

  wxSize GetLargestLaidOutSize() override;

  // The type the page stands for now: the list's choice, else the stored one.
  int32_t GetType() const;
  // Labels and controls by type.
  void OnTypeChange();
  // "...": the key file chosen in the file-open dialog.
  void OnBrowse();
  // "Настроить": the certificate store's own configuration, when its
  // library has one.
  void OnConfigure();

 private:
  void ShowType(int32_t type);

  CProgramConfig& m_config;
  CSecurityPageModel m_model;
};

class CSettingsGeneralDlg : public CScrollingForm {
 public:
  static constexpr const wchar_t* kRotations[] = {L"0", L"90", L"180", L"270"};

  explicit CSettingsGeneralDlg(wxWindow* sheet);
  // Turns the screen to the chosen orientation at once.
  void OnRotationChange();
};
