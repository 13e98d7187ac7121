/*
 * Each time the sheet activates a settings page, it runs OnDisplayChange again.
 */
#include "app/settings/SettingsPageBase.h"

CSettingsPageBase::CSettingsPageBase(wxWindow* sheet, int templateId) : CScrollingForm(sheet, templateId) {}

void CSettingsPageBase::OnSetActive() { OnDisplayChange(); }
