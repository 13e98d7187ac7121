#pragma once
// One band of the chart's vertical stack: up to two value axes (left and
// right) and the series renderers that draw into the plot area between them.

#include <map>
#include <memory>
#include <string>

#include "chart/ChartSeriesRenderer.h"
#include "chart/ChartValueAxis.h"

class CChartPane : public CChartElement {
 public:
  explicit CChartPane(CChartCtrl* owner);
  ~CChartPane() override;
  CChartPane(const CChartPane&) = delete;
  CChartPane& operator=(const CChartPane&) = delete;

  // False when the plot area has no width.
  bool Draw(ICanvas& canvas) override;

  double GetHeightShare() const { return m_heightShare; }
  void SetHeightShare(double share) { m_heightShare = share; }
  // share x (h + delta) / h, h being the pixel height (1 when not positive).
  void RescaleHeight(int delta);
  const std::wstring& GetTitle() const { return m_title; }
  void SetTitle(std::wstring title) { m_title = std::move(title); }

  // Stores a copy under the axis' side, replacing one already there.
  void AddValueAxis(const CChartValueAxis& axis);
  CChartValueAxis* GetAxis(int side);
  int GetAxisWidth(int side, bool recompute);
  void SetAxisWidth(int side, int width);

  // Adds, replaces or removes a renderer as the style's mode says; false, and
  // nothing changes, when a renderer of that style cannot draw the field.
  bool AddRenderer(CChartSeriesData* series, int fieldIndex, const CChartRendererStyle& style);
  // The side is the half of the pane the point lies in.
  bool AddRendererAt(POINT point, CChartSeriesData* series, int fieldIndex, CChartRendererStyle style);
  void RemoveSeriesRenderer(const CChartSeriesData* series);
  bool DrawsSeries(const CChartSeriesData* series) const;
  const std::multimap<int, std::unique_ptr<CChartSeriesRenderer>>& GetRenderers() const { return m_renderers; }
  CChartValueAxis* GetAxisFor(const CChartSeriesRenderer* renderer);

  // Every axis is reset and widened to its renderers' data in [first, last].
  void SetTimeWindow(uint32_t first, uint32_t last);
  void UpdateSeriesRange(const CChartSeriesData* series, uint32_t first, uint32_t last);
  void RecomputeSeriesRange(const CChartSeriesData* series, uint32_t first, uint32_t last);
  // Each renderer with a last value puts a marker on its axis.
  void UpdateMarkers();

 private:
  void WidenFrom(const CChartSeriesRenderer& renderer, uint32_t first, uint32_t last);

  std::map<int, CChartValueAxis> m_axes;
  std::multimap<int, std::unique_ptr<CChartSeriesRenderer>> m_renderers;
  double m_heightShare = 0;
  std::wstring m_title;
};
