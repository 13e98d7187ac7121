#pragma once
// A template's form, laid out with sizers, inside a viewport; while the
// window is wider than tall (landscape) a vertical scroll bar moves the form
// through the viewport, shown only while some of the form does not fit. A
// viewport too narrow for labels beside their fields (a phone's screen) gets
// the form in one column, each label above its fields, and a row of controls
// too wide for it in lines. The dialog base and the settings pages are built
// on it.

#include <map>
#include <vector>

#include <wx/panel.h>
#include <wx/scrolbar.h>

#include "app/forms/FormLayout.h"
#include "app/forms/LandscapeScroll.h"
#include "app/res/DialogTemplates.h"

class CScrollingForm : public wxPanel {
 public:
  CScrollingForm(wxWindow* parent, int templateId);

  // The template of an id; throws for an id there is none for.
  static const CDialogTemplate& TemplateOf(int templateId);
  // The size that shows the whole form with its labels beside their fields.
  wxSize GetNaturalSize() const;
  // The least the form can be given: the narrowest viewport it follows, and
  // room for its scroll bar, shown or not; it scrolls what is taller.
  wxSize GetLeastSize() const;
  // The viewport and the scroll bar beside it; the sizer only measures.
  bool Layout() override;
  // The size that shows the whole form as it is laid out now: its natural
  // size, or laid out narrower the narrower layout's.
  wxSize GetLaidOutSize() const;
  // The same whatever the user chooses on the form: a form whose controls
  // come and go answers for the largest of them.
  virtual wxSize GetLargestLaidOutSize() { return GetLaidOutSize(); }
  bool IsOneColumn() const { return m_oneColumn; }
  // Laid out for a width below its natural one: in one column, or with rows
  // broken into lines, or both.
  bool IsNarrowed() const { return m_narrowed; }
  // A form whose fields read well narrower than their best width keeps its
  // labels beside them at any width.
  void KeepLabelsBeside(bool on);
  // Lays the form out for a viewport `width` wide: when its natural width
  // does not fit, in one column and with the rows too wide for it in lines,
  // else with its labels beside their fields.
  // The form follows its viewport's width by itself once it is laid out.
  void FollowWidth(int width);
  // A form whose controls come and go keeps room for all of them.
  void KeepWidthAtLeast(int width);
  // A form that fills a wide window stretches to a quarter more than it
  // needs and no further, so its fields and keys keep sensible sizes.
  void SetReadableWidth(bool on);

  // The orientation rule: scrolling on in landscape, off (and the form back
  // in place) in portrait. Runs on every size change.
  void OnDisplayChange();
  // A control's best width changed (a drop list refilled): the form is
  // measured and laid out again for the width it has.
  void OnContentChange();
  void OnVScroll(int code, int thumbPosition);
  // A view that fills the workspace scrolls in portrait too when its form is
  // taller than the screen: its last row (the send button) must be reachable.
  void SetScrollInPortrait(bool on);
  // Scrolls just enough that the control (or the control holding the window)
  // lies wholly in view, its top first when it is taller than the view.
  void ShowControl(wxWindow& window);
  // Moves every control of the form by the vector.
  void ScrollChildren(int dx, int dy);
  // Re-arranges the controls as another template of the same controls places
  // them, and gives them its texts. False when a control is missing or the
  // template's controls without ids cannot be told apart; the rest moves.
  bool RelayoutFromTemplate(int templateId);

  // The control of a template id; null when the form has none.
  wxWindow* GetItem(int id) const;
  // Every control, in its template's item order.
  const std::vector<wxWindow*>& GetControls() const { return m_controls; }
  wxWindow* GetForm() const { return m_form; }
  wxWindow* GetViewport() const { return m_viewport; }
  wxScrollBar* GetScrollBar() const { return m_scrollBar; }
  const CLandscapeScroll& GetScroll() const { return m_scroll; }
  bool IsLandscape() const;

 private:
  // Lays the form out as the sections have it; in one column when told.
  void Arrange(std::vector<CFormSection> sections, bool oneColumn);
  // The natural size measured again, in case its controls changed.
  void Remeasure();
  void UpdateMinWidth();
  void ApplyOrientation();
  // True when the scroll bar came or went.
  bool UpdateScrollBarShown();
  // Keeps the scroll position's share of what does not fit.
  void FollowOverflow();
  int Overflow() const;
  void PlaceForm();
  void UpdateScrollBar();
  void OnSize(wxSizeEvent& event);
  void OnViewportSize(wxSizeEvent& event);
  void OnFormSize(wxSizeEvent& event);
  // A check, radio button or label given less width than its text needs
  // shows the start of the text and an ellipsis, keeping its room for the
  // whole text, which comes back once there is room.
  void FitTexts();
  void OnScroll(wxScrollEvent& event);
  void OnChildFocus(wxChildFocusEvent& event);

  const CDialogTemplate* m_template;
  wxPanel* m_viewport;
  wxPanel* m_form;
  wxScrollBar* m_scrollBar;
  wxSize m_scrollBarLeast;
  std::vector<wxWindow*> m_controls;  // in the item order of m_template
  struct CCutText {
    wxString whole;
    wxString shown;
    wxSize minSize;  // the control's own, given back with the whole text
    int beside;  // the width the control draws beside its text
  };
  std::map<wxWindow*, CCutText> m_cutTexts;  // of the controls showing their text cut
  CLandscapeScroll m_scroll;
  bool m_hasLabelColumn = false;
  bool m_labelsBeside = false;
  std::vector<CFormSection> m_sections;  // as the form is laid out now
  bool m_oneColumn = false;
  bool m_narrowed = false;
  int m_followedWidth = 0;  // the width last followed; 0 before any
  wxSize m_wideBest;  // the form's best size laid out naturally
  bool m_scrollInPortrait = false;
  bool m_readableWidth = false;
  int m_widthAtLeast = 0;
  int m_formLeft = 0;
  int m_formTop = 0;
};
