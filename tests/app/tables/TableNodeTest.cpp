// The "table" node of the workspace file: written and read back, the
// defaults, and the faults of a damaged file.

#include "app/tables/TableNode.h"

#include <gtest/gtest.h>

namespace {

// Returns the parsed tree, or a null pointer that callers must check, as ReadColumns does.
std::unique_ptr<CConfigNode> Parse(const std::string& xml) {
  return CConfigNode::LoadFromBuffer(xml.data(), xml.size());
}

// Serialises from indent 0; the expected texts show one extra space for each nesting level.
std::string Text(const CConfigNode& node) {
  std::string out;
  node.Write(out, 0);
  return out;
}

// Seeds the catalog marker first, so a case whose XML places no column keeps it; those are the
// cases that expect {-1}. A parse failure is reported, and the seeded settings come back unread.
CListViewSettings ReadColumns(const std::string& xml) {
  CListViewSettings settings;
  settings.visibleColumns = {CListViewSettings::kCatalogColumns};
  std::unique_ptr<CConfigNode> node = Parse(xml);
  EXPECT_NE(node, nullptr) << xml;
  if (node) ReadTableColumns(*node, settings);
  return settings;
}

}  // namespace

// Columns come out in index order. A column's pos is its place in visibleColumns ({5, 2} gives c5
// pos 0 and c2 pos 1). Column 7 has a width but is not shown, so it is written with show 0. count
// is the number of width entries, and order carries ascending.
TEST(TableNode, WritesKindSortColumnsAndFilterValues) {
  CListViewSettings settings;
  settings.compositeKind = 11;
  settings.sortColumn = 5;
  settings.ascending = 0;
  settings.visibleColumns = {5, 2};
  settings.columnWidths = {{2, 40}, {5, 61}, {7, 30}};
  // A second value for the same column is added, not swapped in: both become f children, in the
  // order they were set.
  settings.filter.SetFilterValueByIndex(5, CValue("14"));
  settings.filter.SetFilterValueByIndex(5, CValue("15"));
  const std::string expected =
      "<table composite=\"11\" >\n"
      " <columns count=\"3\" order=\"0\" sort=\"5\" visible=\"2\" >\n"
      "  <c2 len=\"40\" pos=\"1\" show=\"1\" />\n"
      "  <c5 len=\"61\" pos=\"0\" show=\"1\" >\n"
      "   <f v=\"14\" />\n"
      "   <f v=\"15\" />\n"
      "  </c5>\n"
      "  <c7 len=\"30\" pos=\"0\" show=\"0\" />\n"
      " </columns>\n"
      "</table>\n";
  EXPECT_EQ(Text(*WriteTableNode(settings)), expected);
}

// With compositeKind left unset, the node names its table and has no composite attribute.
TEST(TableNode, PlainTableWritesItsNameOnly) {
  CListViewSettings settings;
  settings.tableName = "MARGIN";
  std::unique_ptr<CConfigNode> node = WriteTableNode(settings);
  EXPECT_EQ(node->GetAttribute("table"), "MARGIN");
  EXPECT_FALSE(node->HasAttribute("composite"));
}

// Hidden column 9 has only a width; it must still come back in columnWidths.
TEST(TableNode, RoundTrip) {
  CListViewSettings settings;
  settings.compositeKind = 1;
  settings.sortColumn = 4;
  settings.ascending = 1;
  settings.visibleColumns = {1, 4, 6};
  settings.columnWidths = {{1, 50}, {4, 60}, {6, 70}, {9, 10}};
  settings.filter.SetFilterValueByIndex(1, CValue("SBER"));
  std::unique_ptr<CConfigNode> node = WriteTableNode(settings);
  CListViewSettings read;
  read.visibleColumns = {CListViewSettings::kCatalogColumns};
  ReadTableColumns(*node->FindChild("columns"), read);
  EXPECT_EQ(read.sortColumn, 4);
  EXPECT_EQ(read.ascending, 1);
  EXPECT_EQ(read.visibleColumns, settings.visibleColumns);
  EXPECT_EQ(read.columnWidths, settings.columnWidths);
  std::vector<CValue> values;
  read.filter.GetFilterValues(1, values);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_STREQ(values[0].ToText(), "SBER");
  // compositeKind sits on the table node, not on columns, so ReadTableColumns never sets it; it is
  // copied by hand so that the rewritten text can match.
  read.compositeKind = 1;
  EXPECT_EQ(Text(*WriteTableNode(read)), Text(*node));
}

TEST(TableNode, ReadingKeepsWhatTheFileMeansAndDropsWhatIsBroken) {
  struct Case {
    const char* xml;
    std::vector<int32_t> visible;
    int32_t ascending;
  };
  // Each case gives the XML, the expected visible columns in pos order and the expected ascending.
  // In the third case, c3 (pos 1) comes before c1 (pos 0) in the text, yet it reads as {1, 3}.
  const Case cases[] = {
      // Without "order" the view was descending; "visible" 0 shows every column.
      {"<columns sort=\"2\" visible=\"0\"><c1 len=\"5\" show=\"1\" pos=\"0\"/></columns>", {}, 0},
      // No column children: the catalog's visible columns.
      {"<columns sort=\"2\" order=\"1\" visible=\"3\"/>", {-1}, 1},
      {"<columns visible=\"2\" order=\"1\"><c3 show=\"1\" pos=\"1\"/><c1 show=\"1\" pos=\"0\"/></columns>",
       {1, 3}, 1},
      // Position at "visible", negative, repeated position, repeated column.
      {"<columns visible=\"2\"><c3 show=\"1\" pos=\"2\"/><c4 show=\"1\" pos=\"-1\"/>"
       "<c5 show=\"1\" pos=\"0\"/><c6 show=\"1\" pos=\"0\"/><c5 show=\"1\" pos=\"1\"/></columns>",
       {5}, 0},
      // A negative column index and a column not shown.
      {"<columns visible=\"2\"><c-4 show=\"1\" pos=\"0\"/><c2 show=\"0\" pos=\"1\"/><c7 show=\"1\" pos=\"1\"/></columns>",
       {7}, 0},
      // Nothing placed: the catalog's visible columns.
      {"<columns visible=\"2\"><c2 show=\"0\"/></columns>", {-1}, 0},
  };
  for (const Case& c : cases) {
    const CListViewSettings settings = ReadColumns(c.xml);
    EXPECT_EQ(settings.visibleColumns, c.visible) << c.xml;
    EXPECT_EQ(settings.ascending, c.ascending) << c.xml;
  }
  // The width of the negative index c-4 is dropped; c2's width survives even though no column is
  // placed.
  const CListViewSettings widths = ReadColumns("<columns visible=\"1\"><c-4 len=\"9\"/><c2 len=\"33\"/></columns>");
  EXPECT_EQ(widths.columnWidths, (std::map<int32_t, int32_t>{{2, 33}}));
}
