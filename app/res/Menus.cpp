/*
 * Describes menu bar 128, both toolbars and the accelerator table as fixed data built on first
 * use; every function returns a reference to a static that lives for the run.
 */
#include "app/res/Menus.h"

#include "app/res/Resource.h"

const std::vector<CMenuPopup>& MainMenu() {
  // An entry {0, nullptr} is a separator with id 0 and no text, so readers must test the id before
  // using the text.
  static const std::vector<CMenuPopup> kMenu = {
      {IDS_MENU_FILE,
       {{ID_FILE_CONNECT, L"Соединиться"},
        {ID_FILE_SETTINGS, L"Настройки"},
        {0, nullptr},
        {ID_APP_ABOUT, L"О KvClient..."},
        {0, nullptr},
        {ID_APP_EXIT, L"Выход"}}},
      {IDS_MENU_TRADING,
       {{ID_NEW_ORDER, L"Новая заявка"},
        {0, nullptr},
        {ID_QUOTES, L"Котировки"},
        {ID_ORDERBOOK, L"КВП"},
        {ID_CHART, L"График"},
        {0, nullptr},
        {ID_PORTFOLIO, L"Портфель"},
        {ID_TRADES, L"Сделки"},
        {ID_ORDERS, L"Заявки"},
        {ID_STOPLOSSES, L"Стоплоссы"},
        {ID_TAKEPROFITS, L"Тейкпрофиты"},
        {ID_MARGIN, L"Маржа"}}},
  };
  return kMenu;
}

const std::vector<int>& ToolbarButtons(int toolbarId) {
  static const std::vector<int> kMain = {ID_FILE_CONNECT, ID_NEW_ORDER, ID_PORTFOLIO, ID_TOOLBAR_UNUSED};
  // The 0 at index 2 is a separator, and ToolbarBitmap finds no image for it.
  static const std::vector<int> kFileOpen = {ID_FILEOPEN_OK, ID_FILEOPEN_CANCEL, 0,
                                             ID_FILEOPEN_BOTH, ID_FILEOPEN_FOLDERS, ID_FILEOPEN_FILES};
  // Static, so the reference to the empty result stays valid after return.
  static const std::vector<int> kNone;
  if (toolbarId == IDR_MAINFRAME) return kMain;
  if (toolbarId == IDR_FILEOPEN_TOOLBAR) return kFileOpen;
  return kNone;
}

const std::vector<CAccelerator>& MainAccelerators() {
  static const std::vector<CAccelerator> kAccelerators = {
      {L'N', 57600}, {L'Z', 57643}, {L'X', 57635}, {L'C', 57634}, {L'V', 57637}};
  return kAccelerators;
}
