#pragma once
// A device context that paints nowhere and keeps every text drawn on it,
// with where it went and the clipping box it was drawn under, so that a
// renderer is judged on what it really draws. Texts are measured as the
// window's own device context measures them.

#include <vector>

#include <wx/dc.h>
#include <wx/dcclient.h>

namespace KvTest {

struct CDrawnText {
  wxString text;
  wxPoint at;
  // Its extent in the font it was drawn in.
  wxSize extent;
  // The clipping box it was drawn under; empty for none.
  wxRect clip;
};

class CRecordingDC : public wxDC {
 public:
  explicit CRecordingDC(wxWindow& measuredIn);

  const std::vector<CDrawnText>& Texts() const;
  void ClearTexts();

 private:
  class CImpl;
  CImpl& Impl() const;
};

}  // namespace KvTest
