#pragma once
// Makes a template's controls as children of a window and lays them out with
// sizers (LayOutForm's sections, grids and rows). Control ids are the
// template's, mapped for wx; controls without an id get wx's own.

#include <vector>

#include <wx/sizer.h>
#include <wx/window.h>

#include "app/forms/FormLayout.h"
#include "app/res/DialogTemplates.h"

namespace FormBuilder {

// The template's controls, in item order.
std::vector<wxWindow*> CreateControls(wxWindow* parent, const CDialogTemplate& dialog);

// The template's sections for its controls on `parent` (one per item, in
// item order), in one column when asked; given a width, a row of controls too
// wide for it broken into lines that fit.
std::vector<CFormSection> LayOut(const wxWindow& parent, const CDialogTemplate& dialog,
                                 const std::vector<wxWindow*>& controls, bool oneColumn, int width);

// A sizer placing the controls (one per item of `dialog`, in item order; a
// null control leaves its place empty) as the sections lay them out: by
// default as the template has them.
wxSizer* Arrange(wxWindow* parent, const CDialogTemplate& dialog, const std::vector<wxWindow*>& controls);
wxSizer* Arrange(wxWindow* parent, const CDialogTemplate& dialog, const std::vector<wxWindow*>& controls,
                 const std::vector<CFormSection>& sections);

// The wx id of a template id: the dialogs' own OK and Cancel become wx's.
int WxIdOf(int templateId);

}  // namespace FormBuilder
