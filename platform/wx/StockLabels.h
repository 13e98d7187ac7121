#pragma once
// The texts of the buttons the platform adds to its boxes and dialogs. They
// follow the interface's language, whatever the process locale: wx and GTK
// would otherwise label them in English under most locales.

#include <wx/msgdlg.h>
#include <wx/sizer.h>

namespace Platform {

constexpr const wchar_t* kOkLabel = L"OK";
constexpr const wchar_t* kCancelLabel = L"Отмена";
constexpr const wchar_t* kYesLabel = L"Да";
constexpr const wchar_t* kNoLabel = L"Нет";

// Labels the OK and Cancel buttons the sizer holds.
void LabelStockButtons(wxStdDialogButtonSizer& buttons);
// Labels every button a message box can have.
void LabelStockButtons(wxMessageDialog& box);

}  // namespace Platform
