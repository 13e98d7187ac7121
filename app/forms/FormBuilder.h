#pragma once
// Makes a template's controls as children of a window and lays them out with
// sizers (LayOutForm's sections, grids and rows). Control ids are the
// template's, mapped for wx; controls without an id get wx's own.

#include <vector>

#include <wx/sizer.h>
#include <wx/window.h>

#include "app/res/DialogTemplates.h"

namespace FormBuilder {

// The template's controls, in item order.
std::vector<wxWindow*> CreateControls(wxWindow* parent, const CDialogTemplate& dialog);

// A sizer placing the controls (one per item of `dialog`, in item order; a
// null control leaves its place empty), in one column when asked.
wxSizer* Arrange(wxWindow* parent, const CDialogTemplate& dialog, const std::vector<wxWindow*>& controls,
                 bool oneColumn = false);

// The wx id of a template id: the dialogs' own OK and Cancel become wx's.
int WxIdOf(int templateId);

}  // namespace FormBuilder
