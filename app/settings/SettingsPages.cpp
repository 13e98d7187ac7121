/*
 * Builds the settings pages' controls from each model's working record and writes the controls
 * back into it. Each editing page fills its fields from the working copy in its constructor.
 * OnApply reads the fields back, and the model's Apply copies the record into the configuration
 * and saves the file. The security page shows or hides its key controls for the chosen type and
 * reserves room for both types. The general page sets the display orientation as soon as its list
 * changes.
 */
#include "app/settings/SettingsPages.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/dcclient.h>

#include "app/dialogs/FileOpenDlg.h"
#include "app/forms/GuardedHandler.h"
#include "app/res/Resource.h"
#include "app/settings/DisplayOrientation.h"
#include "KvSecureKernel/SecurityFunctionTable.h"
#include "platform/CodePage1251.h"
#include "platform/wx/TextMetrics.h"
#include "platform/wx/WxIds.h"

namespace {

// The key fields' width in characters.
constexpr int kKeyFieldChars = 24;

// Texts handed to the certificate store's configuration, at most.
constexpr size_t kConfigureTextLimit = 255;

// The text is cut to 255 characters before it is converted to code page 1251, so the store's
// configuration never gets a longer text.
std::string ConfigureText(const std::wstring& text) {
  return Platform::WideToCp1251(text.substr(0, kConfigureTextLimit));
}

}  // namespace

// Editing pages.

bool CSettingsEditPage::Checked(int id) const { return static_cast<wxCheckBox*>(GetItem(id))->GetValue(); }

void CSettingsEditPage::SetChecked(int id, bool checked) { static_cast<wxCheckBox*>(GetItem(id))->SetValue(checked); }

// The port is parsed only to check it, and the number is thrown away. On failure, wrong points at
// this edit so the caller can bring it forward.
bool CSettingsEditPage::CheckPort(int id, wxWindow*& wrong) const {
  int32_t port = 0;
  if (ParsePortText(Text(id), port)) return true;
  wrong = GetItem(id);
  return false;
}

// Connection.

CSettingsConnectionDlg::CSettingsConnectionDlg(wxWindow* sheet, CProgramConfig& config)
    : CSettingsEditPage(sheet, IDD_SETTINGS_CONNECTION), m_model(config) {
  const CConnectionSettings& record = m_model.Working();
  SetText(IDC_ADDRESS, record.m_address);
  // The stored port is shown as decimal text, and CheckPort and OnApply read it back the same way.
  SetText(IDC_PORT, std::to_wstring(record.m_port));
  SetChecked(IDC_AUTOCONNECT, record.m_autoConnect != 0);
  SetText(IDC_USER, record.m_user);
  SetText(IDC_PASSWORD, record.m_password);
  SetChecked(IDC_SAVE_PASSWORD, record.m_savePassword != 0);
}

bool CSettingsConnectionDlg::CheckFields(wxWindow*& wrong) { return CheckPort(IDC_PORT, wrong); }

void CSettingsConnectionDlg::OnApply() {
  CConnectionSettings& record = m_model.Working();
  record.m_address = Text(IDC_ADDRESS);
  // If the text does not parse, m_port keeps its old value, because ParsePortText writes port only
  // on success.
  ParsePortText(Text(IDC_PORT), record.m_port);
  record.m_autoConnect = Checked(IDC_AUTOCONNECT) ? 1 : 0;
  record.m_user = Text(IDC_USER);
  record.m_password = Text(IDC_PASSWORD);
  record.m_savePassword = Checked(IDC_SAVE_PASSWORD) ? 1 : 0;
  m_model.Apply();
}

// Proxy.

CSettingsProxyDlg::CSettingsProxyDlg(wxWindow* sheet, CProgramConfig& config)
    : CSettingsEditPage(sheet, IDD_SETTINGS_PROXY), m_model(config) {
  wxChoice* types = List(IDC_PROXY_TYPE);
  for (const wchar_t* type : kTypes) types->Append(wxString(type));
  const CProxySettings& record = m_model.Working();
  // A stored type the list lacks gives -1, so no item is selected; with four items, a stored 5
  // shows nothing.
  types->SetSelection(TypeToIndex(record.m_type, static_cast<int>(types->GetCount())));
  SetText(IDC_ADDRESS, record.m_address);
  SetText(IDC_PORT, std::to_wstring(record.m_port));
  SetChecked(IDC_PROXY_AUTH, record.m_auth != 0);
  SetText(IDC_USER, record.m_user);
  SetText(IDC_PASSWORD, record.m_password);
}

bool CSettingsProxyDlg::CheckFields(wxWindow*& wrong) { return CheckPort(IDC_PORT, wrong); }

void CSettingsProxyDlg::OnApply() {
  CProxySettings& record = m_model.Working();
  // When nothing is selected, for example with a stored 5 the list lacks, the stored 5 is written
  // back unchanged.
  record.m_type = IndexToType(List(IDC_PROXY_TYPE)->GetSelection(), record.m_type);
  record.m_address = Text(IDC_ADDRESS);
  ParsePortText(Text(IDC_PORT), record.m_port);
  record.m_auth = Checked(IDC_PROXY_AUTH) ? 1 : 0;
  record.m_user = Text(IDC_USER);
  record.m_password = Text(IDC_PASSWORD);
  m_model.Apply();
}

// Security.

CSettingsSecurityDlg::CSettingsSecurityDlg(wxWindow* sheet, CProgramConfig& config)
    : CSettingsEditPage(sheet, IDD_SETTINGS_SECURITY), m_config(config), m_model(config) {
  wxChoice* types = List(IDC_SECURITY_TYPE);
  for (const wchar_t* type : kTypes) types->Append(wxString(type));
  const CSecuritySettings& record = m_model.Working();
  types->SetSelection(TypeToIndex(record.m_type, static_cast<int>(types->GetCount())));
  SetText(IDC_KEY_STORE, record.m_keyStore);
  SetText(IDC_OWN_KEY, record.m_ownKey);
  SetText(IDC_SERVER_KEY, record.m_serverKey);
  // A key file's path or a certificate's id needs room to be read and edited.
  wxClientDC dc(this);
  // The device context takes the page's font, so the average character width matches the edits'
  // text.
  dc.SetFont(GetFont());
  for (int id : {IDC_KEY_STORE, IDC_OWN_KEY, IDC_SERVER_KEY})
    GetItem(id)->SetMinSize(wxSize(kKeyFieldChars * Platform::AverageCharWidth(dc), -1));
  types->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { RunGuarded(this, [this] { OnTypeChange(); }); });
  GetItem(IDC_BROWSE)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunGuarded(this, [this] { OnBrowse(); }); });
  GetItem(IDC_CONFIGURE)->Bind(wxEVT_BUTTON,
                               [this](wxCommandEvent&) { RunGuarded(this, [this] { OnConfigure(); }); });
  // Room for the labels, the key fields and "..." whichever type is chosen later.
  int widest = 0;
  // Each type is laid out in turn and the wider natural width is kept, so switching the type later
  // needs no extra width.
  for (int32_t type : {kSecurityKeyFile, kSecurityStore}) {
    ShowType(type);
    widest = std::max(widest, GetNaturalSize().x);
  }
  KeepWidthAtLeast(widest);
  // The trial layouts left the certificate store's controls showing, so this restores the controls
  // for the type actually chosen.
  OnTypeChange();
}

// The size is measured under each type, each dimension's larger value is kept, and the current
// type is then restored; for example, 300x200 and 260x240 give 300x240.
wxSize CSettingsSecurityDlg::GetLargestLaidOutSize() {
  wxSize largest;
  for (int32_t type : {kSecurityKeyFile, kSecurityStore}) {
    ShowType(type);
    largest.IncTo(GetLaidOutSize());
  }
  OnTypeChange();
  return largest;
}

int32_t CSettingsSecurityDlg::GetType() const {
  // The list has two items, so a stored 2 (certificate store) has no position; GetType then yields
  // 2, and the store's labels show.
  return IndexToType(List(IDC_SECURITY_TYPE)->GetSelection(), m_model.Working().m_type);
}

void CSettingsSecurityDlg::OnTypeChange() { ShowType(GetType()); }

void CSettingsSecurityDlg::ShowType(int32_t type) {
  // Type 0, or any type other than 1 or 2, gets empty labels and hides every key control.
  const CSecurityLabels labels = SecurityLabelsOf(type);
  const int labelIds[] = {IDC_KEY_STORE_LABEL, IDC_OWN_KEY_LABEL, IDC_SERVER_KEY_LABEL};
  const std::wstring* texts[] = {&labels.keyStore, &labels.ownKey, &labels.serverKey};
  for (int i = 0; i < 3; ++i) {
    wxWindow* label = GetItem(labelIds[i]);
    label->SetLabel(wxString(*texts[i]));
    // A label made empty took no width: it is measured again with its text.
    label->SetMinSize(wxDefaultSize);
    label->InvalidateBestSize();
    label->Show(labels.showKeys);
  }
  for (int id : {IDC_KEY_STORE, IDC_OWN_KEY, IDC_SERVER_KEY}) GetItem(id)->Show(labels.showKeys);
  GetItem(IDC_BROWSE)->Show(labels.showBrowse);
  GetItem(IDC_CONFIGURE)->Show(labels.showConfigure);
  GetForm()->Layout();
  OnDisplayChange();
}

void CSettingsSecurityDlg::OnBrowse() {
  CFileOpenDlg dialog(this);
  if (dialog.DoModal() != IDOK) return;
  // The folder path and file name are joined as returned, and the result replaces whatever the key
  // store edit held.
  SetText(IDC_KEY_STORE, dialog.GetFolderPath() + dialog.GetFileName());
}

void CSettingsSecurityDlg::OnConfigure() {
  // The table starts zeroed, so KvSecConfigure stays null unless the library fills it; the table
  // is released whether or not the configuration ran.
  SecurityFunctionTable table{};
  // The library path comes from the current type, not the stored one, so a type changed but not
  // yet applied is the one configured.
  InitSecurityFunctionTable(&table, m_config.GetSecurityLibraryPath(GetType()));
  if (table.KvSecConfigure != nullptr)
    table.KvSecConfigure(ConfigureText(Text(IDC_KEY_STORE)).c_str(), ConfigureText(Text(IDC_OWN_KEY)).c_str());
  ReleaseSecurityFunctionTable(&table, 0);
}

void CSettingsSecurityDlg::OnApply() {
  CSecuritySettings& record = m_model.Working();
  record.m_type = GetType();
  record.m_keyStore = Text(IDC_KEY_STORE);
  record.m_ownKey = Text(IDC_OWN_KEY);
  record.m_serverKey = Text(IDC_SERVER_KEY);
  m_model.Apply();
}

// General.

CSettingsGeneralDlg::CSettingsGeneralDlg(wxWindow* sheet) : CScrollingForm(sheet, IDD_SETTINGS_GENERAL) {
  auto* rotations = static_cast<wxChoice*>(GetItem(IDC_ROTATION));
  for (const wchar_t* rotation : kRotations) rotations->Append(wxString(rotation));
  // An orientation other than 0, 90, 180 or 270 gives -1, so no item is selected.
  rotations->SetSelection(RotationIndex(GetDisplayOrientation()));
  rotations->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { RunGuarded(this, [this] { OnRotationChange(); }); });
}

void CSettingsGeneralDlg::OnRotationChange() {
  // With nothing selected (-1), this sets 0 degrees.
  SetDisplayOrientation(RotationDegrees(static_cast<wxChoice*>(GetItem(IDC_ROTATION))->GetSelection()));
  // The forms follow their windows' shape; they are laid out again at once.
  if (wxWindow* sheet = wxGetTopLevelParent(this)) sheet->Layout();
}
