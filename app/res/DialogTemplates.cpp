/*
 * Holds every dialog form's template in one list built on first use, and answers lookups by dialog
 * id. Each template gives the caption, the size in dialog units, the standard buttons that follow
 * the form, its titled groups and its items, each placed by row and by optional group number.
 * FindDialogTemplate scans the list and hands out pointers into it. Those pointers stay valid for
 * the rest of the run because the list is never changed after it is built.
 */
#include "app/res/DialogTemplates.h"

#include "app/res/Resource.h"

namespace {

using K = EControl;
using B = EDialogButtons;

// A function-local static is built once, on the first call, so the templates exist whenever a
// lookup runs, whatever the order of static initialisation elsewhere.
const std::vector<CDialogTemplate>& Templates() {
  // Each entry reads {id, caption, width, height, buttons, groups, items}, and each item reads
  // {id, kind, text, row, group, style}. In the connection settings, group 1 frames rows 0 to 2
  // and group 2 frames rows 3 to 5; on row 0 the label Адрес and its edit stand side by side. No
  // entry sets cancelText, so it stays empty. Sizes such as 139 by 144 are taller than wide, while
  // the wide about box's 200 by 40 is landscape. Items with IDC_STATIC all share one id, so none
  // of them can be singled out by id.
  static const std::vector<CDialogTemplate> kTemplates = {
      {IDD_ABOUTBOX, L"About KvClient", 138, 52, B::Ok, {},
       {{IDC_ABOUT_ICON, K::Icon, L"", 0},
        {IDC_STATIC, K::Static, L"KvClient Version", 1},
        {IDC_ABOUT_VERSION, K::Static, L"unknown", 1},
        {IDC_STATIC, K::Static, L"Торговый терминал", 2}}},
      {IDD_ABOUTBOX_WIDE, L"About KvClient", 200, 40, B::Ok, {},
       {{IDC_ABOUT_ICON, K::Icon, L"", 0},
        {IDC_STATIC, K::Static, L"KvClient Version", 0},
        {IDC_ABOUT_VERSION, K::Static, L"unknown", 0},
        {IDC_STATIC, K::Static, L"Торговый терминал", 1}}},
      {IDD_SETTINGS_CONNECTION, L"Соединение", 139, 144, B::None,
       {{1, L"Сервер"}, {2, L"Пользователь"}},
       {{IDC_STATIC, K::Static, L"Адрес", 0, 1},
        {IDC_ADDRESS, K::Edit, L"", 0, 1},
        {IDC_STATIC, K::Static, L"Порт", 1, 1},
        {IDC_PORT, K::Edit, L"", 1, 1},
        {IDC_AUTOCONNECT, K::Check, L"Автоматическое соединение", 2, 1, kItemDisabled},
        {IDC_STATIC, K::Static, L"Имя", 3, 2},
        {IDC_USER, K::Edit, L"", 3, 2},
        {IDC_STATIC, K::Static, L"Пароль", 4, 2},
        {IDC_PASSWORD, K::Password, L"", 4, 2},
        {IDC_SAVE_PASSWORD, K::Check, L"Запоминать пароль", 5, 2}}},
      {IDD_CONNECTION, L"Подключиться", 138, 62, B::OkCancel, {},
       {{IDC_STATIC, K::Static, L"Пользователь", 0},
        {IDC_USER, K::Edit, L"", 0},
        {IDC_STATIC, K::Static, L"Пароль", 1},
        {IDC_PASSWORD, K::Password, L"", 1},
        {IDC_SAVE_PASSWORD, K::Check, L"Запоминать пароль", 2}}},
      {IDD_SETTINGS_PROXY, L"Прокси", 139, 144, B::None,
       {{1, L"Параметры"}},
       {{IDC_PROXY_TYPE, K::DropList, L"", 0},
        {IDC_PROXY_ADDRESS_LABEL, K::Static, L"Адрес", 1, 1},
        {IDC_ADDRESS, K::Edit, L"", 1, 1},
        {IDC_PROXY_PORT_LABEL, K::Static, L"Порт", 2, 1},
        {IDC_PORT, K::Edit, L"", 2, 1},
        {IDC_PROXY_AUTH, K::Check, L"Использовать аутентификацию", 3, 1},
        {IDC_PROXY_USER_LABEL, K::Static, L"Имя", 4, 1},
        {IDC_USER, K::Edit, L"", 4, 1},
        {IDC_PROXY_PASSWORD_LABEL, K::Static, L"Пароль", 5, 1},
        {IDC_PASSWORD, K::Password, L"", 5, 1}}},
      {IDD_FILEOPEN, L"File Open", 137, 166, B::None, {},
       {{IDC_FOLDER_TREE, K::Tree, L"", 0}, {IDC_FILE_LIST, K::List, L"", 1}}},
      {IDD_COLUMNS, L"Столбцы", 139, 144, B::OkCancel, {},
       {{IDC_COLUMN_LIST, K::CheckList, L"", 0},
        {IDC_COLUMN_UP, K::Button, L"Выше", 1},
        {IDC_COLUMN_DOWN, K::Button, L"Ниже", 1},
        {IDC_COLUMN_TOP, K::Button, L"Вверх", 1, 0, kItemHidden | kItemDisabled},
        {IDC_COLUMN_BOTTOM, K::Button, L"Вниз", 1, 0, kItemHidden | kItemDisabled}}},
      {IDD_FILTER, L"Фильтр", 139, 144, B::OkCancel, {},
       {{IDC_FILTER_LIST, K::MultiList, L"", 0},
        {IDC_STATIC, K::Static, L"Выбрано:", 1},
        {IDC_FILTER_COUNT, K::Static, L"0", 1},
        {IDC_FILTER_RESET, K::Button, L"Сбросить", 1}}},
      {IDD_INSTRUMENT_PICKER, L"Инструменты", 139, 144, B::OkCancel, {},
       {{IDC_PICKER_MARKET, K::DropList, L"", 0},
        {IDC_PICKER_LIST, K::MultiList, L"", 1},
        {IDC_PICKER_SELECT_ALL, K::Button, L"Выделить все", 2, 0, kItemDisabled}}},
      {IDD_PROGRESS, L"Соединение", 138, 142, B::None, {},
       {{IDC_PROGRESS_TEXT, K::Static, L"Загрузка данных...", 0, 0, kItemCentred},
        {IDC_PROGRESS_AMOUNT, K::Static, L"", 1, 0, kItemCentred},
        {IDC_CANCEL, K::Button, L"Cancel", 2}}},
      {IDD_CAPTIONBAR, L"", 139, 14, B::None, {},
       {{IDC_CAPTION_TITLE, K::Static, L"", 0},
        {IDC_CAPTION_CHOOSE, K::BitmapButton, L"v", 0},
        {IDC_CAPTION_PREVIOUS, K::BitmapButton, L"<", 0},
        {IDC_CAPTION_NEXT, K::BitmapButton, L">", 0},
        {IDC_CAPTION_CLOSE, K::BitmapButton, L"x", 0}}},
      {IDD_INSTRUMENTS, L"Все инструменты", 139, 144, B::OkCancel, {},
       {{IDC_INSTRUMENT_LIST, K::MultiList, L"", 0},
        {IDC_INSTRUMENT_ADD, K::Button, L"Добавить...", 1},
        {IDC_INSTRUMENT_REMOVE, K::Button, L"Удалить", 1}}},
      {IDD_SETTINGS_SECURITY, L"Безопасность", 139, 144, B::None, {},
       {{IDC_STATIC, K::Static, L"Криптосистема:", 0},
        {IDC_SECURITY_TYPE, K::DropList, L"", 1},
        {IDC_KEY_STORE_LABEL, K::Static, L"", 2},
        {IDC_KEY_STORE, K::Edit, L"", 2},
        {IDC_BROWSE, K::Button, L"...", 2},
        {IDC_OWN_KEY_LABEL, K::Static, L"", 3},
        {IDC_OWN_KEY, K::Edit, L"", 3},
        {IDC_SERVER_KEY_LABEL, K::Static, L"", 4},
        {IDC_SERVER_KEY, K::Edit, L"", 4},
        {IDC_CONFIGURE, K::Button, L"Настроить", 5}}},
      {IDD_SETTINGS_GENERAL, L"Общие", 139, 144, B::None, {},
       {{IDC_ROTATION, K::DropList, L"", 0}}},
  };
  // Returned by reference, so callers read the one shared list rather than a copy.
  return kTemplates;
}

}  // namespace

const CDialogTemplate* FindDialogTemplate(int id) {
  // Scans in list order and returns the first template with the id; an id that has none, such as
  // 999, gives null.
  for (const auto& dialog : Templates())
    if (dialog.id == id) return &dialog;
  return nullptr;
}
