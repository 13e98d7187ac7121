/*
 * Checks the program's built-in resources against fixed expectations: the main menu's captions,
 * items and command ids, the string table, the toolbar and standalone bitmaps with their sizes,
 * the dialog templates' captions and control counts, and the mapping of every menu, toolbar and
 * accelerator command to its own wx id. Two helpers support the tests: one flattens a menu popup
 * into a single comparable string, and the other reads an XPM bitmap's size from its header
 * string.
 */
#include <cstdio>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "app/res/Bitmaps.h"
#include "app/res/DialogTemplates.h"
#include "app/res/Menus.h"
#include "app/res/Resource.h"
#include "app/res/Strings.h"
#include "platform/wx/WxIds.h"

namespace {

// "id:text" per item, "-" per separator.
std::string Items(const CMenuPopup& popup) {
  std::string text;
  for (const auto& item : popup.items) {
    if (!text.empty()) text += ",";
    if (item.id == 0) {
      text += "-";
      continue;
    }
    text += std::to_string(item.id) + ":";
    for (const wchar_t* c = item.text; *c; ++c) {
      // %04X pads to at least four digits. A code above 0xFFFF gets more digits, and the buffer
      // still has room for all of an unsigned value's digits.
      char buffer[16];  // room for any wide character's hex digits
      std::snprintf(buffer, sizeof buffer, "%04X", static_cast<unsigned>(*c));
      text += *c < 0x80 ? std::string(1, static_cast<char>(*c)) : std::string("\\u") + buffer;
    }
  }
  return text;
}

// An XPM's first string starts with its width and height. If the data is null or the two numbers
// can't be read, the ASSERT returns from this helper only, not from the calling test. Each failure
// streams the id, so the message names the bitmap.
void ExpectXpmSize(XpmData xpm, int width, int height, int id) {
  ASSERT_NE(xpm, nullptr) << id;
  int w = 0, h = 0;
  ASSERT_EQ(std::sscanf(xpm[0], "%d %d", &w, &h), 2) << id;
  EXPECT_EQ(w, width) << id;
  EXPECT_EQ(h, height) << id;
}

}  // namespace

// The menu must have exactly two popups. The first popup's items are compared as one string. The
// second popup's ids are checked against a table in which 0 is a separator, and its texts are
// checked in order with separators skipped, so kTradingTexts holds one text for each of the ten
// non-zero ids among the twelve.
TEST(Resources, MainMenuHasItsTextsIdsAndSeparators) {
  const auto& menu = MainMenu();
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_EQ(LoadResourceString(menu[0].stringId), L"Файл");
  EXPECT_EQ(LoadResourceString(menu[1].stringId), L"Торговля");
  EXPECT_EQ(menu[0].items[0].text, std::wstring(L"Соединиться"));
  EXPECT_EQ(Items(menu[0]),
            "32772:\\u0421\\u043E\\u0435\\u0434\\u0438\\u043D\\u0438\\u0442\\u044C\\u0441\\u044F,"
            "32771:\\u041D\\u0430\\u0441\\u0442\\u0440\\u043E\\u0439\\u043A\\u0438,-,"
            "57664:\\u041E KvClient...,-,57665:\\u0412\\u044B\\u0445\\u043E\\u0434");
  const int kTrading[] = {32788, 0, 32779, 32780, 32781, 0, 32782, 32783, 32784, 32785, 32786, 32787};
  ASSERT_EQ(menu[1].items.size(), std::size(kTrading));
  for (size_t i = 0; i < std::size(kTrading); ++i) EXPECT_EQ(menu[1].items[i].id, kTrading[i]) << i;
  const wchar_t* kTradingTexts[] = {L"Новая заявка", L"Котировки", L"КВП",       L"График",
                                    L"Портфель",     L"Сделки",    L"Заявки",    L"Стоплоссы",
                                    L"Тейкпрофиты",  L"Маржа"};
  size_t next = 0;
  for (const auto& item : menu[1].items) {
    if (item.id == 0) continue;
    EXPECT_EQ(std::wstring(item.text), kTradingTexts[next++]);
  }
}

// An id that is not in the string table loads as an empty string rather than failing.
TEST(Resources, StringTable) {
  EXPECT_EQ(LoadResourceString(IDS_APP_TITLE), L"KvClient");
  EXPECT_EQ(LoadResourceString(IDS_AFX_TITLE), L"KvClient");
  EXPECT_EQ(LoadResourceString(IDS_READY), L"Ready");
  EXPECT_EQ(LoadResourceString(12345), L"");
}

// The main frame's toolbar bitmaps are 16 by 16 and the file-open toolbar's are 16 by 15; a 0 in a
// button list is a separator and has no bitmap. Every id in the two ranges that follow must hold a
// 16-by-16 image, the frame icon must be 32 by 32, and ids 225 and 232 must have no bitmap at all.
TEST(Resources, EveryToolbarButtonAndCaptionButtonHasItsBitmap) {
  for (int toolbar : {IDR_MAINFRAME, IDR_FILEOPEN_TOOLBAR}) {
    const int height = toolbar == IDR_MAINFRAME ? 16 : 15;
    for (int command : ToolbarButtons(toolbar))
      if (command != 0) ExpectXpmSize(ToolbarBitmap(toolbar, command), 16, height, command);
  }
  EXPECT_EQ(ToolbarButtons(IDR_MAINFRAME), (std::vector<int>{32772, 32788, 32782, 32798}));
  EXPECT_EQ(ToolbarButtons(IDR_FILEOPEN_TOOLBAR), (std::vector<int>{32775, 32776, 0, 32773, 32774, 59410}));
  for (int id = 217; id <= 224; ++id) ExpectXpmSize(ResourceBitmap(id), 16, 16, id);
  for (int id = IDB_CHART_ZOOM_IN; id <= IDB_CHART_SHOW_ALL_PRESSED; ++id) ExpectXpmSize(ResourceBitmap(id), 16, 16, id);
  ExpectXpmSize(ResourceBitmap(IDI_MAINFRAME), 32, 32, IDI_MAINFRAME);
  EXPECT_EQ(ResourceBitmap(225), nullptr);
  EXPECT_EQ(ResourceBitmap(232), nullptr);
}

// Each listed template must exist with its caption and its exact control count, and an empty
// caption is expected for the caption bar. An unknown id gives null, and the first control of the
// progress dialog must carry the centred style bit.
TEST(Resources, DialogTemplatesKeepTheirCaptionsAndControls) {
  struct Case { int id; const wchar_t* caption; size_t items; };
  const Case kCases[] = {
      {IDD_ABOUTBOX, L"About KvClient", 4}, {IDD_ABOUTBOX_WIDE, L"About KvClient", 4},
      {IDD_CONNECTION, L"Подключиться", 5}, {IDD_PROGRESS, L"Соединение", 3},
      {IDD_FILEOPEN, L"File Open", 2},      {IDD_CAPTIONBAR, L"", 5},
      {IDD_SETTINGS_CONNECTION, L"Соединение", 10}, {IDD_SETTINGS_PROXY, L"Прокси", 10},
      {IDD_SETTINGS_SECURITY, L"Безопасность", 10}, {IDD_SETTINGS_GENERAL, L"Общие", 1},
  };
  for (const auto& c : kCases) {
    const CDialogTemplate* dialog = FindDialogTemplate(c.id);
    ASSERT_NE(dialog, nullptr) << c.id;
    EXPECT_EQ(dialog->caption, c.caption) << c.id;
    EXPECT_EQ(dialog->items.size(), c.items) << c.id;
  }
  EXPECT_EQ(FindDialogTemplate(999), nullptr);
  const CDialogTemplate* progress = FindDialogTemplate(IDD_PROGRESS);
  EXPECT_EQ(progress->items[0].text, L"Загрузка данных...");
  EXPECT_TRUE(progress->items[0].style & kItemCentred);
}

// Every command of the menus, toolbars and accelerators meets wx below 32767,
// no two on the same wx id, and comes back as itself.
TEST(Resources, EveryCommandHasItsOwnWxIdBelowTheLimit) {
  // Collecting into a set means that a command shared by the menu, a toolbar and an accelerator is
  // checked only once. As a result, the insert into wxIds reports false only when two distinct
  // commands land on the same wx id.
  std::set<int> commands;
  for (const auto& popup : MainMenu())
    for (const auto& item : popup.items)
      if (item.id != 0) commands.insert(item.id);
  for (int toolbar : {IDR_MAINFRAME, IDR_FILEOPEN_TOOLBAR})
    for (int command : ToolbarButtons(toolbar))
      if (command != 0) commands.insert(command);
  for (const auto& accelerator : MainAccelerators()) commands.insert(accelerator.command);
  std::set<int> wxIds;
  for (int command : commands) {
    const int wxId = Platform::ToWxId(command);
    EXPECT_LT(wxId, 32767) << command;
    EXPECT_TRUE(wxIds.insert(wxId).second) << command;
    EXPECT_EQ(Platform::FromWxId(wxId), command);
  }
}
