#include "app/forms/FormLayout.h"

#include "app/res/Resource.h"

namespace {

const CTemplateGroup* FindGroup(const CDialogTemplate& dialog, int number) {
  for (const auto& group : dialog.groups)
    if (group.number == number) return &group;
  return nullptr;
}

bool IsLabelRow(const std::vector<const CTemplateItem*>& row) {
  return row.size() >= 2 && row[0]->kind == EControl::Static && !(row[0]->style & kItemCentred);
}

// Consecutive label rows share a grid; every other row stands alone.
void AddRow(CFormSection& section, std::vector<const CTemplateItem*> row) {
  const bool label = IsLabelRow(row);
  if (label && !section.blocks.empty() && section.blocks.back().grid) {
    CFormBlock& grid = section.blocks.back();
    grid.columns = std::max(grid.columns, static_cast<int>(row.size()));
    grid.rows.push_back(std::move(row));
    return;
  }
  const int columns = static_cast<int>(row.size());
  section.blocks.push_back(CFormBlock{label, {std::move(row)}, columns});
}

}  // namespace

std::vector<CFormSection> LayOutForm(const CDialogTemplate& dialog) {
  std::vector<CFormSection> sections;
  std::vector<const CTemplateItem*> row;
  int rowNumber = -1;
  int groupNumber = -1;
  auto flush = [&] {
    if (!row.empty()) AddRow(sections.back(), std::move(row));
    row.clear();
  };
  for (const auto& item : dialog.items) {
    if (item.group != groupNumber) {
      if (!sections.empty()) flush();
      sections.push_back(CFormSection{FindGroup(dialog, item.group), {}});
      groupNumber = item.group;
      rowNumber = item.row;
    } else if (item.row != rowNumber) {
      flush();
      rowNumber = item.row;
    }
    row.push_back(&item);
  }
  if (!sections.empty()) flush();
  return sections;
}

bool RelayoutFits(const CDialogTemplate& target, const std::function<bool(int id)>& hasControl) {
  bool fits = true;
  int withoutId = 0;
  for (const auto& item : target.items) {
    if (item.id == IDC_STATIC) ++withoutId;
    if (!hasControl(item.id)) fits = false;
  }
  return fits && withoutId < 2;
}
