#pragma once
// What the data-bound list asks of its window: the count of rows it shows,
// the visible page, repainting rows, and its columns and their header
// images. The list's logic stays testable without a window; the widget
// binding implements this.

#include <cstdint>
#include <string>
#include <vector>

// A display column as the window shows it.
struct CListColumn {
  std::wstring caption;
  int32_t width = 0;
  bool rightAligned = false;
  // Header image: 1 ascending, 2 descending, plus 3 with a filter set.
  int32_t image = 0;
  // The table's column it shows; -1 for none.
  int32_t source = -1;
};

class IListSink {
 public:
  // Item-count flags: keep the page where it is; do not repaint everything.
  static constexpr uint32_t kNoInvalidateAll = 0x1;
  static constexpr uint32_t kNoScroll = 0x2;

  virtual ~IListSink() = default;
  virtual uint32_t GetItemCount() const = 0;
  virtual void SetItemCount(uint32_t count, uint32_t flags) = 0;
  // The first visible row (-1 when there is none) and how many fit.
  virtual int32_t GetTopIndex() const = 0;
  virtual int32_t GetCountPerPage() const = 0;
  virtual void InvalidateRow(int32_t row) = 0;
  virtual void InvalidateAll() = 0;
  virtual void SetRedraw(bool redraw) = 0;
  virtual void EnsureVisible(int32_t row) = 0;
  // Selects the row alone; -1 leaves no row selected.
  virtual void SelectRow(int32_t row) = 0;
  virtual int32_t GetSelectedRow() const = 0;
  // Replaces every column.
  virtual void SetColumns(const std::vector<CListColumn>& columns) = 0;
  virtual void SetHeaderImage(int32_t column, int32_t image) = 0;
  // Of the list's font: the average character width, and a text's width.
  virtual int32_t GetAverageCharWidth() const = 0;
  virtual int32_t GetTextWidth(const std::wstring& text) const = 0;
  // What a header needs beside its caption for the sort and filter marks.
  virtual int32_t GetHeaderMarkWidth() const = 0;
};
