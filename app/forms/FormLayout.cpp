/*
 * Groups template items into sections by runs of the same group number, and into rows by runs of
 * the same row number. Consecutive label rows then merge into one grid block, and every other row
 * becomes a block of its own. In one column, each grid row splits into a label block and a fields
 * block. BreakRows later splits free rows into lines using a width callback supplied by the
 * caller.
 */
#include "app/forms/FormLayout.h"

#include "app/res/Resource.h"

namespace {

const CTemplateGroup* FindGroup(const CDialogTemplate& dialog, int number) {
  for (const auto& group : dialog.groups)
    if (group.number == number) return &group;
  return nullptr;
}

bool IsLabelRow(const std::vector<const CTemplateItem*>& row) {
  // A label row needs a non-centred static followed by at least one item.
  return row.size() >= 2 && row[0]->kind == EControl::Static && !(row[0]->style & kItemCentred);
}

// Consecutive label rows share a grid; every other row stands alone.
void AddRow(CFormSection& section, std::vector<const CTemplateItem*> row) {
  const bool label = IsLabelRow(row);
  // A row joins a grid only when the previous block is one, so a free row between two label rows
  // starts a new grid. The grid's columns take the widest row: rows of 2 and then 3 items give 3.
  if (label && !section.blocks.empty() && section.blocks.back().grid) {
    CFormBlock& grid = section.blocks.back();
    grid.columns = std::max(grid.columns, static_cast<int>(row.size()));
    grid.rows.push_back(std::move(row));
    return;
  }
  const int columns = static_cast<int>(row.size());
  section.blocks.push_back(CFormBlock{label, {std::move(row)}, columns});
}

// Each label row of a grid as its label's row and its fields' row.
void PutLabelsAbove(CFormSection& section) {
  std::vector<CFormBlock> blocks;
  for (CFormBlock& block : section.blocks) {
    if (!block.grid) {
      blocks.push_back(std::move(block));
      continue;
    }
    for (auto& row : block.rows) {
      blocks.push_back(CFormBlock{false, {{row.front()}}, 1, true});
      row.erase(row.begin());
      const int columns = static_cast<int>(row.size());
      // A row of a label and two fields becomes the blocks [label] and [field, field].
      blocks.push_back(CFormBlock{false, {std::move(row)}, columns});
    }
  }
  section.blocks = std::move(blocks);
}

}  // namespace

std::vector<CFormSection> LayOutForm(const CDialogTemplate& dialog, bool oneColumn) {
  std::vector<CFormSection> sections;
  std::vector<const CTemplateItem*> row;
  int rowNumber = -1;
  int groupNumber = -1;
  auto flush = [&] {
    if (!row.empty()) AddRow(sections.back(), std::move(row));
    row.clear();
  };
  for (const auto& item : dialog.items) {
    // A section starts wherever the group number changes between neighbouring items, so a group
    // whose items are not contiguous yields two sections. A number with no group gives a null,
    // unframed section.
    if (item.group != groupNumber) {
      if (!sections.empty()) flush();
      sections.push_back(CFormSection{FindGroup(dialog, item.group), {}});
      groupNumber = item.group;
      // The row number is reset here, so equal row numbers in two groups never share a row.
      rowNumber = item.row;
    } else if (item.row != rowNumber) {
      flush();
      rowNumber = item.row;
    }
    row.push_back(&item);
  }
  if (!sections.empty()) flush();
  if (oneColumn)
    for (CFormSection& section : sections) PutLabelsAbove(section);
  return sections;
}

void BreakRows(CFormSection& section, int room, const std::function<int(const CTemplateItem&)>& least) {
  std::vector<CFormBlock> blocks;
  for (CFormBlock& block : section.blocks) {
    if (block.grid || block.label) {
      blocks.push_back(std::move(block));
      continue;
    }
    std::vector<const CTemplateItem*> line;
    int used = 0;
    for (const CTemplateItem* item : block.rows.front()) {
      const int width = least(*item);
      // A line breaks before the item that would overflow, but never while it is empty, so an item
      // wider than the room stands alone. For example, with room 200 and widths 80, 80, 80, the
      // lines are [80, 80] and [80].
      if (!line.empty() && used + width > room) {
        const int columns = static_cast<int>(line.size());
        blocks.push_back(CFormBlock{false, {std::move(line)}, columns});
        line.clear();
        used = 0;
      }
      line.push_back(item);
      used += width;
    }
    const int columns = static_cast<int>(line.size());
    blocks.push_back(CFormBlock{false, {std::move(line)}, columns});
  }
  section.blocks = std::move(blocks);
}

bool ShrinksOnRow(const CTemplateItem& item) {
  switch (item.kind) {
    case EControl::Edit:
    case EControl::Password:
    case EControl::Tree:
    case EControl::List:
    case EControl::Date:
    case EControl::Key:
    case EControl::CheckList:
    case EControl::MultiList:
      return true;
    default:
      return false;
  }
}

bool HasLabelColumn(const CDialogTemplate& dialog) {
  // The check uses the two-column layout, where labels still stand in grids.
  for (const CFormSection& section : LayOutForm(dialog))
    for (const CFormBlock& block : section.blocks)
      if (block.grid) return true;
  return false;
}

bool RelayoutFits(const CDialogTemplate& target, const std::function<bool(int id)>& hasControl) {
  bool fits = true;
  int withoutId = 0;
  for (const auto& item : target.items) {
    // Every item is checked, including those without an id. Two or more items without an id fail
    // even when all of them are found.
    if (item.id == IDC_STATIC) ++withoutId;
    if (!hasControl(item.id)) fits = false;
  }
  return fits && withoutId < 2;
}
