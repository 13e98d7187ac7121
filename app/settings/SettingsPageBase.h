#pragma once
// The base of the settings pages: a page of the settings sheet whose form
// scrolls in landscape like a dialog's, the orientation checked each time
// the page becomes the one shown.

#include "app/forms/ScrollingForm.h"

class CSettingsPageBase : public CScrollingForm {
 public:
  CSettingsPageBase(wxWindow* sheet, int templateId);

  // The sheet calls it when it shows the page.
  virtual void OnSetActive();
};
