#pragma once
// Vertical scrolling of a form while the screen is in landscape: a form laid
// out for a tall screen does not fit a wide one. The position runs from 0 to
// the range maximum; the form's controls move up by the same share of the
// part of the form that does not fit, so the last position shows its bottom.

#include "platform/ScrollCodes.h"

class CLandscapeScroll {
 public:
  // Turns scrolling on in landscape and off in portrait. Returns how far the
  // controls must move down (back to where they were laid out).
  int OnOrientation(bool landscape);
  // A scroll request while scrolling is on; `overflow` is how many pixels of
  // the form do not fit. Returns how far the controls must move down
  // (negative: up); 0 while scrolling is off.
  int OnVScroll(int code, int thumbPosition, int overflow);
  // The form's height changed: keeps the same position over the new overflow.
  int OnOverflowChange(int overflow);
  // Scrolls just far enough that the form's rows from `top` to `bottom`
  // (exclusive) lie within the `height` that shows; of rows taller than that,
  // their top. Returns how far the controls must move down, as OnVScroll.
  int Show(int top, int bottom, int height, int overflow);

  bool IsOn() const { return m_on; }
  int GetPosition() const { return m_position; }
  int GetOffset() const { return m_offset; }
  int GetRange() const { return m_range; }
  int GetPage() const { return m_page; }
  void SetPage(int page) { m_page = page; }

 private:
  int MoveTo(int offset);

  int m_position = 0;
  int m_range = 100;
  int m_page = 25;
  bool m_on = false;
  int m_offset = 0;
};
