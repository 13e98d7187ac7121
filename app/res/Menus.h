#pragma once
// Menu bar 128, toolbars 128 and 212 and accelerator table 128.

#include <vector>

struct CMenuItem {
  int id;  // 0: a separator
  const wchar_t* text;
};

struct CMenuPopup {
  int stringId;  // the drop-down button's text in the string table
  std::vector<CMenuItem> items;
};

struct CAccelerator {
  wchar_t key;  // with Ctrl
  int command;
};

// The drop-downs of menu bar 128, in order.
const std::vector<CMenuPopup>& MainMenu();
// The buttons of a toolbar (128 or 212), in order; 0 is a separator. Empty
// for any other id.
const std::vector<int>& ToolbarButtons(int toolbarId);
const std::vector<CAccelerator>& MainAccelerators();
