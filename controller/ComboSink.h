#pragma once
// A drop-down list as the controller fills it: the widget lives above.

#include <string>

class IComboSink {
 public:
  virtual ~IComboSink() = default;
  virtual void ResetContent() = 0;
  virtual void SetRedraw(bool redraw) = 0;
  // The index the item got: a sorted list puts it where it sorts.
  virtual int AddString(const std::wstring& text) = 0;
  virtual void SetCurSel(int index) = 0;
  // Repaints at once.
  virtual void Update() {}
};
