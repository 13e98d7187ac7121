#pragma once
// The dialog templates: which controls each form has, with their ids, texts,
// order and grouping. Dialog-unit rectangles do not fit the desktop's
// controls, so a template records rows instead: items sharing a row stand
// side by side, rows stack top to bottom, and a group frames its rows.

#include <string>
#include <vector>

// Radio buttons start a new group at an item styled kItemGroupStart; a key is
// a button that never takes the focus (the keypad types into the focused field).
// CheckList: a report list whose rows carry check boxes; MultiList: a list box
// in which every tap toggles an item.
enum class EControl {
  Static, Edit, Password, Check, Button, DropList, Icon, Tree, List, BitmapButton, Radio, Date, Key,
  CheckList, MultiList
};

// Style bits of an item.
constexpr unsigned kItemCentred = 0x1;
constexpr unsigned kItemDisabled = 0x2;
constexpr unsigned kItemGroupStart = 0x4;
constexpr unsigned kItemHidden = 0x8;

struct CTemplateItem {
  int id;  // IDC_STATIC for a control without an id of its own
  EControl kind;
  std::wstring text;
  int row;
  int group = 0;  // 0: in no group
  unsigned style = 0;
};

// The dialog's own buttons below the form, as a title bar's OK would end it.
enum class EDialogButtons { None, Ok, OkCancel };

struct CTemplateGroup {
  int number;
  std::wstring title;
};

struct CDialogTemplate {
  int id;
  std::wstring caption;
  // The size the form was drawn at, in dialog units: wider than tall means a
  // landscape form.
  int width;
  int height;
  EDialogButtons buttons;
  std::vector<CTemplateGroup> groups;
  std::vector<CTemplateItem> items;
  // The text of the dialog's own Cancel button when the form gives it one.
  std::wstring cancelText = {};
};

// The template of a dialog id; null for an id there is none for.
const CDialogTemplate* FindDialogTemplate(int id);
