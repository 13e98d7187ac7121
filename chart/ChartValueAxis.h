#pragma once
// A pane's vertical axis on one side: it scales itself to the data of the
// renderers on its side within the visible time window, draws tick labels
// and shows price markers (a coloured box with a renderer's last value).

#include <list>
#include <map>
#include <string>

#include "chart/ChartElement.h"

struct CChartPriceMarker {
  double value;
  int decimals;
  COLORREF colour;
};

class CChartValueAxis : public CChartElement {
 public:
  static constexpr int kLeft = 1;
  static constexpr int kRight = 2;

  // The width is computed at once.
  CChartValueAxis(CChartCtrl* owner, int side, int decimals, int width, int tickSpacing, int labelGap);
  ~CChartValueAxis() override = default;

  bool Draw(ICanvas& canvas) override;

  void Reset();
  void ExtendRange(double low, double high);
  bool IsRangeEmpty() const { return m_rangeEmpty; }
  double GetMin() const { return m_min; }
  double GetMax() const { return m_max; }
  int GetSide() const { return m_side; }
  int GetDecimals() const { return m_decimals; }
  void SetDecimals(int decimals);

  // A flat range puts its value in the middle of the axis, lower values at
  // the bottom and higher ones at the top.
  int ValueToY(double value) const;

  void ComputeWidth();
  int GetWidth() const { return m_width; }
  void SetWidth(int width) { m_width = width; }

  void ClearMarkers() { m_markers.clear(); }
  void AddMarker(const CChartPriceMarker& marker) { m_markers.push_back(marker); }
  const std::list<CChartPriceMarker>& GetMarkers() const { return m_markers; }

  void BuildTicks();
  const std::map<int, double>& GetTicks() const { return m_ticks; }

 private:
  std::wstring Format(double value, int decimals) const;
  // The box of a label at y, kept inside the axis.
  RECT LabelBox(int y, int labelHeight) const;
  void DrawTick(ICanvas& canvas, int y);
  void DrawLabelText(ICanvas& canvas, const RECT& box, const std::wstring& text);

  double m_min = 0;
  double m_max = 0;
  int m_decimals = 0;
  int m_side;
  int m_width;
  int m_tickSpacing;
  int m_labelGap;
  std::map<int, double> m_ticks;
  bool m_rangeEmpty = true;
  std::list<CChartPriceMarker> m_markers;
};
