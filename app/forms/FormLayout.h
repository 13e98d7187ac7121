#pragma once
// How a dialog template becomes a form: its items in sections (one per group,
// or ungrouped), each section a run of blocks. A block is either a grid of
// label rows (a static followed by its fields, labels in one column) or one
// free row of controls side by side. On a screen too narrow for labels beside
// their fields the form stands in one column: each label above its fields;
// a row of controls too wide for the screen breaks into lines.

#include <functional>
#include <vector>

#include "app/res/DialogTemplates.h"

struct CFormBlock {
  bool grid;  // label rows, laid out in columns
  std::vector<std::vector<const CTemplateItem*>> rows;
  int columns;  // the widest row's item count
  bool label = false;  // in one column: a grid's label on its own row above its fields
  bool operator==(const CFormBlock&) const = default;
};

struct CFormSection {
  const CTemplateGroup* group;  // null: not framed
  std::vector<CFormBlock> blocks;
  bool operator==(const CFormSection&) const = default;
};

std::vector<CFormSection> LayOutForm(const CDialogTemplate& dialog, bool oneColumn = false);

// Whether a control on a free row may be given less than its best width: a
// field, tree, list or key still works narrower. A drop list may not: one
// squeezed shows ".." of its choice, or nothing at all, and cannot be read;
// nor may a label, button or check, whose texts the form cuts itself.
bool ShrinksOnRow(const CTemplateItem& item);

// Breaks each free row of the section whose controls cannot stand side by
// side in `room` into lines, each holding as many of them, in their order, as
// fit (at least one). `least` is a control's least width with its gap.
void BreakRows(CFormSection& section, int room, const std::function<int(const CTemplateItem&)>& least);

// Whether the form has labels beside their fields, so that one column lays
// it out otherwise.
bool HasLabelColumn(const CDialogTemplate& dialog);

// Whether moving a form's controls to the places of another template works:
// every item must find its control, and items without an id can only be
// told apart when there is at most one of them. The controls are moved
// either way; this is the answer the move gives.
bool RelayoutFits(const CDialogTemplate& target, const std::function<bool(int id)>& hasControl);
