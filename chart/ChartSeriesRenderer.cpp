/*
 * Draws one field of a series in its pane, either as boxes, a line or a histogram of the raw
 * points, or as price bars, candles or volume bars taken from an accumulator that the field keeps
 * for this renderer. The constructor calls Register, which marks the field as read point by point
 * or adds an accumulator, and puts the bar period on the time axis. Unregister, called from the
 * destructor and from SetStyle, removes exactly what the flags say was added. Every query and draw
 * goes through Field(), so a renderer whose field was folded against its style reports and draws
 * nothing.
 */
#include "chart/ChartSeriesRenderer.h"

#include <algorithm>

#include "chart/ChartClock.h"
#include "chart/ChartCtrl.h"
#include "chart/ChartPane.h"
#include "chart/ChartSeriesData.h"
#include "chart/ChartTimeAxis.h"

CChartSeriesRenderer::CChartSeriesRenderer(CChartPane* pane, CChartCtrl* chart, CChartSeriesData* series,
                                           int fieldIndex, const CChartRendererStyle& style)
    : CChartElement(chart), m_pane(pane), m_series(series), m_fieldIndex(fieldIndex), m_record(style) {
  m_style.penColour = style.colour;
  Register();
}

CChartSeriesRenderer::~CChartSeriesRenderer() { Unregister(); }

// Bar styles need a period: a histogram with period 0 is not a bar style and draws its points
// instead.
bool CChartSeriesRenderer::DrawsBars(const CChartRendererStyle& style) {
  return style.style >= CChartRendererStyle::kBars && style.style <= CChartRendererStyle::kHistogram &&
         style.period != 0;
}

bool CChartSeriesRenderer::CanDraw(const CChartSeriesData* series, int fieldIndex,
                                   const CChartRendererStyle& style) {
  // A missing series or field counts as drawable, so Register goes ahead; the bar period still
  // reaches the time axis, but Field() returns null and nothing is drawn.
  const CChartSeriesField* field = series == nullptr ? nullptr : series->GetField(fieldIndex);
  if (field == nullptr) return true;
  // A histogram's bars are volume sums, so it asks the field for volume bars; bars and candles ask
  // for price bars.
  return DrawsBars(style) ? field->ServesBars(style.period, style.style == CChartRendererStyle::kHistogram)
                          : field->ServesPoints();
}

void CChartSeriesRenderer::Register() {
  // One that cannot draw its field takes nothing from it.
  if (!CanDraw(m_series, m_fieldIndex, m_record)) return;
  CChartSeriesField* field = Field();
  if (!DrawsBars(m_record)) {
    // Its points keep the series from being folded while it draws them.
    if (field != nullptr) {
      field->AddPointRenderer(this);
      m_readsPoints = true;
    }
    return;
  }
  // The period goes on the time axis even without a field, and m_registeredPeriod keeps that
  // value, so Unregister removes it after the style has changed.
  if (m_owner != nullptr) {
    m_owner->GetTimeAxis().SetBarPeriod(m_record.period);
    m_registeredPeriod = m_record.period;
  }
  if (field != nullptr) {
    field->AddAccumulator(this, m_record.style, m_record.period);
    m_hasAccumulator = true;
  }
}

void CChartSeriesRenderer::Unregister() {
  // The field is looked up directly rather than through Field(): after a fold, Field() may return
  // null for this style, and the accumulator or point mark must still be taken off.
  CChartSeriesField* field = m_series == nullptr ? nullptr : m_series->GetField(m_fieldIndex);
  if (m_hasAccumulator) {
    if (field != nullptr) field->RemoveAccumulator(this);
    m_hasAccumulator = false;
  }
  if (m_readsPoints) {
    if (field != nullptr) field->RemovePointRenderer(this);
    m_readsPoints = false;
  }
  if (m_registeredPeriod != 0 && m_owner != nullptr) {
    m_owner->GetTimeAxis().RemoveBarPeriod(m_registeredPeriod);
    m_registeredPeriod = 0;
  }
}

bool CChartSeriesRenderer::SetStyle(const CChartRendererStyle& style) {
  // Only a change of style or period changes what is registered; colour, label or side just
  // replace the record.
  const bool rebuild = style.style != m_record.style || style.period != m_record.period;
  // Bars rebuilt from folded points would only pretend to be the trades'.
  if (rebuild && !CanDraw(m_series, m_fieldIndex, style)) return false;
  if (rebuild) Unregister();
  // Register reads the style and period from m_record, so it must follow this assignment;
  // Unregister uses only the flags and m_registeredPeriod.
  m_record = style;
  m_style.penColour = style.colour;
  if (rebuild) Register();
  return true;
}

CChartSeriesField* CChartSeriesRenderer::Field() const {
  CChartSeriesField* field = m_series == nullptr ? nullptr : m_series->GetField(m_fieldIndex);
  return field != nullptr && CanDraw(m_series, m_fieldIndex, m_record) ? field : nullptr;
}

const CChartValueAxis* CChartSeriesRenderer::Axis() const {
  return m_pane == nullptr ? nullptr : m_pane->GetAxisFor(this);
}

bool CChartSeriesRenderer::GetRange(uint32_t first, uint32_t last, double& min, double& max) const {
  const CChartSeriesField* field = Field();
  if (field == nullptr) return false;
  // The first drawn bar starts before the first visible time: count it in.
  if (m_hasAccumulator) first = static_cast<uint32_t>(m_series->GetClock().FloorToStep(first, m_record.period));
  float low = 0;
  float high = 0;
  if (!field->GetWindowRange(this, first, last, low, high)) return false;
  min = low;
  max = high;
  return true;
}

bool CChartSeriesRenderer::GetMarker(CChartPriceMarker& marker) const {
  const CChartSeriesField* field = Field();
  double value = 0;
  if (field == nullptr || !field->GetLastValue(this, value)) return false;
  marker = CChartPriceMarker{value, m_record.markerDecimals, m_record.colour};
  return true;
}

std::vector<POINT> CChartSeriesRenderer::BuildPoints(const CChartValueAxis& axis) {
  std::vector<POINT> points;
  const CChartSeriesField* field = Field();
  if (field == nullptr || m_owner == nullptr) return points;
  CChartTimeAxis& timeAxis = m_owner->GetTimeAxis();
  const uint32_t first = timeAxis.GetFirstVisibleTime();
  const uint32_t last = timeAxis.GetLastVisibleTime();
  size_t start = 0;
  size_t count = m_series->GetPointCount();
  // ContainsAll saves the search when every point is in the window; otherwise an empty FindRange
  // leaves no points.
  if (!m_series->ContainsAll(first, last)) {
    if (!m_series->FindRange(first, last, start, count)) return points;
    // One point before the window, so that a line enters from the left edge.
    if (start > 0) {
      --start;
      ++count;
    }
  }
  const auto& times = m_series->GetTimes();
  const auto& values = field->GetValues();
  points.reserve(count);
  for (size_t i = start; i < start + count; ++i) {
    // Dropped zeros make a line join the points on either side of the gap.
    if (field->GetZeroMeansMissing() && values[i] == 0) continue;
    points.push_back(POINT{timeAxis.TimeToX(times[i]), axis.ValueToY(values[i])});
  }
  return points;
}

void CChartSeriesRenderer::DrawPriceBars(ICanvas& canvas, const CChartValueAxis& axis) {
  // Reached only from Draw after Field() was found non-null; a volume accumulator is left to
  // DrawVolumeBars.
  const CChartFieldAccumulator* accumulator = Field()->GetAccumulator(this);
  if (accumulator == nullptr || accumulator->IsVolume()) return;
  const auto& bars = accumulator->GetPriceBars();
  CChartTimeAxis& timeAxis = m_owner->GetTimeAxis();
  const auto from = static_cast<uint32_t>(
      m_series->GetClock().FloorToStep(timeAxis.GetFirstVisibleTime(), m_record.period));
  const uint32_t last = timeAxis.GetLastVisibleTime();
  // A half width of 0 means the bars are too dense for ticks or bodies, so only the high-low line
  // remains.
  const int w = timeAxis.GetBarHalfWidth(m_record.period);
  const COLORREF colour = m_record.colour;
  for (auto bar = FirstBarFrom(bars, from); bar != bars.end(); ++bar) {
    const int x = timeAxis.TimeToX(bar->start);
    // Bars wholly outside the plot are not drawn.
    if (x + w < m_rect.left || x - w >= m_rect.right) {
      if (bar->start > last) break;
      continue;
    }
    const int yH = axis.ValueToY(bar->high);
    const int yL = axis.ValueToY(bar->low);
    const int yO = axis.ValueToY(bar->open);
    const int yC = axis.ValueToY(bar->close);
    // A bar with no width and no height is set as one pixel.
    if (w == 0 && yH == yL) {
      canvas.SetPixel({x, yH}, colour);
    } else {
      canvas.Line({x, yL}, {x, yH});
    }
    if (w > 0 && m_record.style == CChartRendererStyle::kBars) {
      canvas.Line({x, yO}, {x - w, yO});
      canvas.Line({x, yC}, {x + w + 1, yC});
    } else if (w > 0) {
      const RECT body{x - w, yO, x + w + 1, yC};
      // By this code's reading, yO > yC is a bar that rose and stays hollow, and one that fell
      // gets a filled body; the brush is selected only for that rectangle.
      if (yO > yC) {
        canvas.Rectangle(body);  // rose: hollow
      } else if (yO < yC) {
        CSelectBrush filled(canvas, CBrush{colour});
        canvas.Rectangle(body);
      } else {
        canvas.Line({x - w, yO}, {x + w + 1, yC});
      }
    }
    // The first bar past the last visible time is still drawn, since its half width can reach into
    // the plot; then the loop stops.
    if (bar->start > last) break;
  }
}

void CChartSeriesRenderer::DrawVolumeBars(ICanvas& canvas, const CChartValueAxis& axis) {
  const CChartFieldAccumulator* accumulator = Field()->GetAccumulator(this);
  if (accumulator == nullptr || !accumulator->IsVolume()) return;
  const auto& bars = accumulator->GetVolumeBars();
  CChartTimeAxis& timeAxis = m_owner->GetTimeAxis();
  const auto from = static_cast<uint32_t>(
      m_series->GetClock().FloorToStep(timeAxis.GetFirstVisibleTime(), m_record.period));
  const uint32_t last = timeAxis.GetLastVisibleTime();
  // Each volume bar is a vertical line from value 0 to its sum, drawn only when its centre lies
  // inside the plot.
  const int y0 = axis.ValueToY(0);
  for (auto bar = FirstBarFrom(bars, from); bar != bars.end(); ++bar) {
    const int x = timeAxis.TimeToX(bar->start);
    if (x >= m_rect.left && x < m_rect.right) {
      canvas.Line({x, y0}, {x, axis.ValueToY(static_cast<double>(bar->sum))});
    }
    if (bar->start > last) break;
  }
}

bool CChartSeriesRenderer::Draw(ICanvas& canvas) {
  const CChartValueAxis* axis = Axis();
  // Returns true even when there is no axis, no drawable field or no owning chart.
  if (axis == nullptr || Field() == nullptr || m_owner == nullptr) return true;
  switch (m_record.style) {
    case CChartRendererStyle::kBoxes:
      for (const POINT& p : BuildPoints(*axis)) canvas.Rectangle(RECT{p.x - 1, p.y - 1, p.x + 1, p.y + 1});
      break;
    case CChartRendererStyle::kLine: {
      const std::vector<POINT> points = BuildPoints(*axis);
      // A single point makes no polyline segment, so it is drawn as one pixel.
      if (points.size() == 1) {
        canvas.SetPixel(points.front(), m_record.colour);
      } else if (points.size() > 1) {
        canvas.Polyline(points.data(), points.size());
      }
      break;
    }
    case CChartRendererStyle::kBars:
    case CChartRendererStyle::kCandles:
      DrawPriceBars(canvas, *axis);
      break;
    case CChartRendererStyle::kHistogram:
      // Without an accumulator (period 0), the histogram draws a line from the plot's bottom to
      // each raw point.
      if (m_hasAccumulator) {
        DrawVolumeBars(canvas, *axis);
      } else {
        for (const POINT& p : BuildPoints(*axis)) canvas.Line({p.x, m_rect.bottom}, {p.x, p.y});
      }
      break;
    default:
      break;
  }
  return true;
}
