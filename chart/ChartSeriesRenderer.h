#pragma once
// Draws one field of one series inside one pane: boxes, a line, price bars,
// candles or a histogram. Bar styles draw the bars that the field's
// accumulator builds for this renderer; the others draw the raw points.

#include <string>
#include <vector>

#include "chart/ChartElement.h"
#include "chart/ChartValueAxis.h"

class CChartPane;
class CChartSeriesData;
class CChartSeriesField;

struct CChartRendererStyle {
  enum Style { kBoxes = 1, kLine = 2, kBars = 3, kCandles = 4, kHistogram = 5 };
  enum Mode { kAdd = 1, kReplace = 2, kRemove = 3 };

  int side = CChartValueAxis::kRight;
  int style = kLine;
  int period = 0;  // seconds; 0 for none
  COLORREF colour = 0;
  std::wstring label;
  // Tells renderers of one series and field apart when they are replaced.
  int sideFlag = 0;
  int mode = kAdd;
  int markerDecimals = 0;

  // Whether the mode puts a renderer in the pane (add or replace).
  bool Adds() const { return mode == kAdd || mode == kReplace; }
};

class CChartSeriesRenderer : public CChartElement {
 public:
  CChartSeriesRenderer(CChartPane* pane, CChartCtrl* chart, CChartSeriesData* series, int fieldIndex,
                       const CChartRendererStyle& style);
  ~CChartSeriesRenderer() override;
  CChartSeriesRenderer(const CChartSeriesRenderer&) = delete;
  CChartSeriesRenderer& operator=(const CChartSeriesRenderer&) = delete;

  bool Draw(ICanvas& canvas) override;

  CChartSeriesData* GetSeries() const { return m_series; }
  int GetFieldIndex() const { return m_fieldIndex; }
  const CChartRendererStyle& GetStyle() const { return m_record; }
  // Re-registers the bars when the style or period changes; false, and
  // nothing changes, when the field's folded points cannot give what the new
  // style draws.
  bool SetStyle(const CChartRendererStyle& style);
  int GetSideFlag() const { return m_record.sideFlag; }
  int GetPeriod() const { return m_record.period; }
  int GetSide() const { return m_record.side; }

  // Whether the field's points give exactly what a renderer of this style
  // draws: folded points make only the bars they were folded for. A renderer
  // made against this draws nothing.
  static bool CanDraw(const CChartSeriesData* series, int fieldIndex, const CChartRendererStyle& style);

  // The range of what this renderer draws between first and last.
  bool GetRange(uint32_t first, uint32_t last, double& min, double& max) const;
  bool GetMarker(CChartPriceMarker& marker) const;

 private:
  static bool DrawsBars(const CChartRendererStyle& style);
  void Register();
  void Unregister();
  // The field this renderer draws; null when it has none or cannot draw it.
  CChartSeriesField* Field() const;
  const CChartValueAxis* Axis() const;
  std::vector<POINT> BuildPoints(const CChartValueAxis& axis);
  void DrawPriceBars(ICanvas& canvas, const CChartValueAxis& axis);
  void DrawVolumeBars(ICanvas& canvas, const CChartValueAxis& axis);

  CChartPane* m_pane;
  CChartSeriesData* m_series;
  int m_fieldIndex;
  CChartRendererStyle m_record;
  // What the constructor registered, so that exactly that is removed.
  int m_registeredPeriod = 0;
  bool m_hasAccumulator = false;
  bool m_readsPoints = false;
};
