#include "app/forms/FormLayout.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/res/Resource.h"

namespace {

// The ids of a section's blocks as text: "grid[a b|c d] row[e]".
std::string Describe(const CFormSection& section) {
  std::string text;
  for (const auto& block : section.blocks) {
    text += block.grid ? "grid[" : "row[";
    for (size_t r = 0; r < block.rows.size(); ++r) {
      if (r > 0) text += "|";
      for (size_t i = 0; i < block.rows[r].size(); ++i)
        text += (i > 0 ? " " : "") + std::to_string(block.rows[r][i]->id);
    }
    text += "] ";
  }
  return text;
}

// The order form's group, its free rows broken for the room with the least
// widths given, described.
std::string OrderGroupIn(int room, const std::function<int(const CTemplateItem&)>& least) {
  auto sections = LayOutForm(*FindDialogTemplate(IDD_ORDER_ENTRY));
  if (sections.size() != 3u) return std::to_string(sections.size()) + " sections";
  BreakRows(sections[1], room, least);
  return Describe(sections[1]);
}

struct RoomCase {
  int room;
  const char* lines;
};

}  // namespace

TEST(FormLayout, GroupsFrameTheirRowsAndLabelRowsShareAGrid) {
  const auto sections = LayOutForm(*FindDialogTemplate(IDD_SETTINGS_CONNECTION));
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0].group->title, L"Сервер");
  EXPECT_EQ(Describe(sections[0]), "grid[65535 1008|65535 1001] row[1002] ");
  EXPECT_EQ(sections[1].group->title, L"Пользователь");
  EXPECT_EQ(Describe(sections[1]), "grid[65535 1009|65535 1010] row[1005] ");
}

TEST(FormLayout, UngroupedRowsAndCentredStaticsStandAlone) {
  const auto progress = LayOutForm(*FindDialogTemplate(IDD_PROGRESS));
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_EQ(progress[0].group, nullptr);
  EXPECT_EQ(Describe(progress[0]), "row[1051] row[1052] row[2] ");
  const auto security = LayOutForm(*FindDialogTemplate(IDD_SETTINGS_SECURITY));
  EXPECT_EQ(Describe(security[0]), "row[65535] row[1079] grid[1085 1081 1084|1086 1082|1087 1083] row[1090] ");
  EXPECT_EQ(security[0].blocks[2].columns, 3);
}

TEST(FormLayout, ProxyTypeStandsAboveItsGroup) {
  const auto sections = LayOutForm(*FindDialogTemplate(IDD_SETTINGS_PROXY));
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(Describe(sections[0]), "row[1007] ");
  EXPECT_EQ(sections[1].group->title, L"Параметры");
  EXPECT_EQ(Describe(sections[1]), "grid[1013 1008|1014 1001] row[1006] grid[1011 1009|1012 1010] ");
}

TEST(FormLayout, OneColumnPutsEachLabelAboveItsFields) {
  const struct {
    int dialog;
    std::vector<std::string> sections;
  } kCases[] = {
      // A label's row keeps the fields and buttons that stood beside it.
      {IDD_SETTINGS_SECURITY,
       {"row[65535] row[1079] row[1085] row[1081 1084] row[1086] row[1082] row[1087] row[1083] row[1090] "}},
      // Groups keep their rows; rows without labels stay as they were.
      {IDD_SETTINGS_CONNECTION,
       {"row[65535] row[1008] row[65535] row[1001] row[1002] ", "row[65535] row[1009] row[65535] row[1010] row[1005] "}},
      {IDD_SETTINGS_PROXY,
       {"row[1007] ", "row[1013] row[1008] row[1014] row[1001] row[1006] row[1011] row[1009] row[1012] row[1010] "}},
      // A form without labels beside fields is the same in one column.
      {IDD_PROGRESS, {"row[1051] row[1052] row[2] "}},
  };
  for (const auto& c : kCases) {
    const auto sections = LayOutForm(*FindDialogTemplate(c.dialog), true);
    ASSERT_EQ(sections.size(), c.sections.size()) << c.dialog;
    for (size_t i = 0; i < sections.size(); ++i) EXPECT_EQ(Describe(sections[i]), c.sections[i]) << c.dialog;
  }
  // Only the labels moved above their fields are marked so: "Криптосистема:"
  // stood on its own row before.
  const auto security = LayOutForm(*FindDialogTemplate(IDD_SETTINGS_SECURITY), true);
  std::string labels;
  for (const auto& block : security[0].blocks)
    if (block.label) labels += std::to_string(block.rows.front().front()->id) + " ";
  EXPECT_EQ(labels, "1085 1086 1087 ");
}

TEST(FormLayout, OnlyFormsWithLabelsBesideFieldsHaveALabelColumn) {
  const struct {
    int dialog;
    bool labels;
  } kCases[] = {{IDD_SETTINGS_SECURITY, true}, {IDD_SETTINGS_CONNECTION, true}, {IDD_CONNECTION, true},
                {IDD_PROGRESS, false},         {IDD_SETTINGS_GENERAL, false},   {IDD_FILEOPEN, false}};
  for (const auto& c : kCases) EXPECT_EQ(HasLabelColumn(*FindDialogTemplate(c.dialog)), c.labels) << c.dialog;
}

TEST(FormLayout, RelayoutFitsOnlyWithEveryControlAndDistinctIds) {
  auto all = [](int) { return true; };
  // The About box has two controls without ids: they move, but cannot be told apart.
  EXPECT_FALSE(RelayoutFits(*FindDialogTemplate(IDD_ABOUTBOX_WIDE), all));
  EXPECT_TRUE(RelayoutFits(*FindDialogTemplate(IDD_PROGRESS), all));
  EXPECT_FALSE(RelayoutFits(*FindDialogTemplate(IDD_PROGRESS), [](int id) { return id != IDC_CANCEL; }));
}

// A row of controls too wide for its room breaks into lines that fit, each
// holding at least one control; grids, labels above and rows that fit stay.
TEST(FormLayout, ARowTooWideForItsRoomBreaksIntoLinesThatFit) {
  const RoomCase kCases[] = {
      {300, "row[1029 1030 1] "},
      {282, "row[1029 1030 1] "},
      {281, "row[1029 1030] row[1] "},
      {186, "row[1029 1030] row[1] "},
      {185, "row[1029] row[1030] row[1] "},
      // Wider than its room, a control stands alone; controls measured at
      // no width stay side by side.
      {10, "row[1029] row[1030] row[1] "},
  };
  // The order form's group: "Покупка", "Продажа" and "Послать" on its last
  // row, as wide as they measure on the screen; the rest shrink.
  const auto widths = [](const CTemplateItem& item) {
    switch (item.id) {
      case IDC_ORDER_BUY: return 91;
      case IDC_ORDER_SELL: return 95;
      case IDC_OK: return 96;
      default: return 0;
    }
  };
  for (const auto& c : kCases)
    EXPECT_EQ(OrderGroupIn(c.room, widths),
              std::string("row[1028] row[1025 1027] row[1026] grid[1033 1023|1034 1024] ") + c.lines)
        << c.room;
}

// A drop list keeps the width its text needs, as labels and buttons do: a row
// too narrow for the market's list and the client's beside it stands them one
// above the other. Fields and keys shrink.
TEST(FormLayout, DropListsKeepTheirTextsWidthSoARowTooNarrowStandsThemOneAboveTheOther) {
  const RoomCase kCases[] = {
      {500, "row[1028] row[1025 1027] row[1026] "},
      {343, "row[1028] row[1025 1027] row[1026] "},
      {342, "row[1028] row[1025] row[1027] row[1026] "},
      // Wider than the room, a list stands alone and takes the row.
      {100, "row[1028] row[1025] row[1027] row[1026] "},
  };
  // A long market name and a client's full name, as their lists measure with
  // them; a shrinking control's least is nothing.
  const auto widths = [](const CTemplateItem& item) {
    if (ShrinksOnRow(item)) return 0;
    switch (item.id) {
      case IDC_ORDER_ACCOUNT: return 200;
      case IDC_ORDER_MARKET: return 140;
      case IDC_ORDER_CLIENT: return 203;
      case IDC_ORDER_INSTRUMENT: return 120;
      default: return 50;
    }
  };
  // The rows above the group's grid.
  for (const auto& c : kCases)
    EXPECT_EQ(OrderGroupIn(c.room, widths).substr(0, std::string(c.lines).size()), c.lines) << c.room;
}
