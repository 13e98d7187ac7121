/*
 * A device context that draws nothing and records each text drawn, with its position, its measured
 * size and the clipping box in force. Size, depth, PPI and text measurement go to a wxClientDC of
 * the given window, using this context's current font, so layout code gets the window's real
 * metrics. CRecordingDC owns its CImpl through wxDC's pimpl, and Texts and ClearTexts reach the
 * recorded list through Impl.
 */
#include "tests/support/wx/RecordingDC.h"

#include <wx/region.h>
#include <wx/window.h>

namespace KvTest {

class CRecordingDC::CImpl : public wxDCImpl {
 public:
  // Setting m_ok lets wxDC::IsOk report a usable context. Starting with the window's font means
  // text measured before any SetFont gets the window's metrics.
  CImpl(wxDC* owner, wxWindow& measuredIn) : wxDCImpl(owner), m_measure(&measuredIn) {
    m_font = measuredIn.GetFont();
    m_ok = true;
  }

  std::vector<CDrawnText> texts;

  bool CanDrawBitmap() const override { return true; }
  bool CanGetTextExtent() const override { return true; }
  void DoGetSize(int* width, int* height) const override { m_measure.GetSize(width, height); }
  void DoGetSizeMM(int* width, int* height) const override { m_measure.GetSizeMM(width, height); }
  int GetDepth() const override { return m_measure.GetDepth(); }
  wxSize GetPPI() const override { return m_measure.GetPPI(); }

  // The setters only store into wxDCImpl's fields, so the matching getters return the stored
  // values; a palette is ignored.
  void SetFont(const wxFont& font) override { m_font = font; }
  void SetPen(const wxPen& pen) override { m_pen = pen; }
  void SetBrush(const wxBrush& brush) override { m_brush = brush; }
  void SetBackground(const wxBrush& brush) override { m_backgroundBrush = brush; }
  void SetBackgroundMode(int mode) override { m_backgroundMode = mode; }
  void SetPalette(const wxPalette&) override {}
  void SetLogicalFunction(wxRasterOperationMode function) override { m_logicalFunction = function; }

  wxCoord GetCharHeight() const override { return Measure().GetCharHeight(); }
  wxCoord GetCharWidth() const override { return Measure().GetCharWidth(); }
  void DoGetTextExtent(const wxString& string, wxCoord* x, wxCoord* y, wxCoord* descent, wxCoord* externalLeading,
                       const wxFont* font) const override {
    Measure().GetTextExtent(string, x, y, descent, externalLeading, font);
  }
  bool DoGetPartialTextExtents(const wxString& text, wxArrayInt& widths) const override {
    return Measure().GetPartialTextExtents(text, widths);
  }

  void Clear() override {}
  // Passed to the base so that it keeps m_clipping and the clip box, which DoDrawText reads back.
  void DoSetClippingRegion(wxCoord x, wxCoord y, wxCoord w, wxCoord h) override {
    wxDCImpl::DoSetClippingRegion(x, y, w, h);
  }
  // A region is reduced to its bounding box: rectangles (0,0,10,10) and (20,0,10,10) are recorded
  // as the single box (0,0,30,10).
  void DoSetDeviceClippingRegion(const wxRegion& region) override {
    const wxRect box = region.GetBox();
    wxDCImpl::DoSetClippingRegion(box.x, box.y, box.width, box.height);
  }

  // Drawing other than text leaves no trace; flood fill, pixel reads and blits report failure.
  bool DoFloodFill(wxCoord, wxCoord, const wxColour&, wxFloodFillStyle) override { return false; }
  bool DoGetPixel(wxCoord, wxCoord, wxColour*) const override { return false; }
  void DoDrawPoint(wxCoord, wxCoord) override {}
  void DoDrawLine(wxCoord, wxCoord, wxCoord, wxCoord) override {}
  void DoDrawArc(wxCoord, wxCoord, wxCoord, wxCoord, wxCoord, wxCoord) override {}
  void DoDrawEllipticArc(wxCoord, wxCoord, wxCoord, wxCoord, double, double) override {}
  void DoDrawRectangle(wxCoord, wxCoord, wxCoord, wxCoord) override {}
  void DoDrawRoundedRectangle(wxCoord, wxCoord, wxCoord, wxCoord, double) override {}
  void DoDrawEllipse(wxCoord, wxCoord, wxCoord, wxCoord) override {}
  void DoCrossHair(wxCoord, wxCoord) override {}
  void DoDrawIcon(const wxIcon&, wxCoord, wxCoord) override {}
  void DoDrawBitmap(const wxBitmap&, wxCoord, wxCoord, bool) override {}
  // clip stays the default empty rectangle when no clipping is set. The extent is measured in this
  // context's current font.
  void DoDrawText(const wxString& text, wxCoord x, wxCoord y) override {
    wxRect clip;
    if (m_clipping) DoGetClippingRect(clip);
    texts.push_back(CDrawnText{text, wxPoint(x, y), Measure().GetTextExtent(text), clip});
  }
  // The angle is dropped, so rotated text is recorded like horizontal text at the same point.
  void DoDrawRotatedText(const wxString& text, wxCoord x, wxCoord y, double) override { DoDrawText(text, x, y); }
  bool DoBlit(wxCoord, wxCoord, wxCoord, wxCoord, wxDC*, wxCoord, wxCoord, wxRasterOperationMode, bool, wxCoord,
              wxCoord) override {
    return false;
  }
  void DoDrawLines(int, const wxPoint[], wxCoord, wxCoord) override {}
  void DoDrawPolygon(int, const wxPoint[], wxCoord, wxCoord, wxPolygonFillMode) override {}

 private:
  // The window's own context, in the font set on this one.
  const wxClientDC& Measure() const {
    m_measure.SetFont(m_font);
    return m_measure;
  }

  mutable wxClientDC m_measure;
};

CRecordingDC::CRecordingDC(wxWindow& measuredIn) : wxDC(new CImpl(this, measuredIn)) {}

const std::vector<CDrawnText>& CRecordingDC::Texts() const { return Impl().texts; }

void CRecordingDC::ClearTexts() { Impl().texts.clear(); }

// m_pimpl is the CImpl made in the constructor, which is why the static_cast is valid.
CRecordingDC::CImpl& CRecordingDC::Impl() const { return *static_cast<CImpl*>(m_pimpl); }

}  // namespace KvTest
