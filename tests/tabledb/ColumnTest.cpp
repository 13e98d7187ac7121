/*
 * Checks CColumn against one sample column: the caption that stands in when none is given, the
 * value tag each field type maps to, and reading, writing and comparing the column through
 * numbered properties.
 */
#include "tabledb/Column.h"

#include <gtest/gtest.h>

using KvDb2::CColumn;

namespace {

// Properties 1000 to 1009 read 4, 8, Code, I_NAME, 12, 7, true, 60, false and true; the name
// SECCODE is reachable by none of them.
CColumn Sample() { return CColumn(4, "SECCODE", 8, "I_NAME", 12, "Code", 7, true, 60, false, true); }

}  // namespace

TEST(Column, EmptyCaptionBecomesHashAndName) {
  // An empty caption is replaced by # and the column's name, PRICE here.
  EXPECT_EQ(CColumn(1, "PRICE", 5, "I_PRICE", 8, "", 0, true, 50, false, false).GetCaption(),
            "#PRICE");
  EXPECT_EQ(Sample().GetCaption(), "Code");
}

struct FieldTypeCase {
  int32_t fieldType;
  uint16_t tag;
};
// Types outside the listed range, -1 and 1000, get tag 1 like several types inside it.
const FieldTypeCase kFieldTypes[] = {
    {0, 1},  {1, 3},  {2, 8},  {3, 1},  {4, 3},  {5, 3},  {6, 1},  {7, 3},
    {8, 3},  {9, 3},  {10, 19}, {11, 5}, {12, 5}, {13, 5}, {14, 5}, {15, 8},
    {16, 7}, {17, 8}, {18, 8}, {19, 7}, {20, 8}, {21, 1}, {22, 20}, {23, 1},
    {-1, 1}, {1000, 1}};

TEST(Column, FieldTypeMapsToValueTag) {
  for (const auto& c : kFieldTypes)
    EXPECT_EQ(KvDb2::GetColumnTypeByFieldType(c.fieldType), c.tag) << c.fieldType;
}

struct PropertyCase {
  uint32_t property;
  uint16_t tag;
  const char* text;
};
// Numbers outside 1000 to 1009 read as an empty value with tag 0.
const PropertyCase kProperties[] = {
    {1000, 19, "4"},      {1001, 19, "8"},    {1002, 8, "Code"}, {1003, 8, "I_NAME"},
    {1004, 19, "12"},     {1005, 3, "7"},     {1006, 3, "1"},    {1007, 19, "60"},
    {1008, 3, "0"},       {1009, 3, "1"},     {999, 0, ""},      {1010, 0, ""}};

TEST(Column, PropertiesReadWithTheirTags) {
  const CColumn column = Sample();
  for (const auto& c : kProperties) {
    const CValue value = column.GetProperty(c.property);
    EXPECT_EQ(value.GetType(), c.tag) << c.property;
    EXPECT_STREQ(value.ToText(), c.text) << c.property;
  }
}

// Writes convert the value to the field's type: text 9 becomes id 9, integer 42 becomes caption
// 42, and 3.9 becomes dictionary 3; 4711 matches no property and must not throw.
TEST(Column, PropertiesWriteThroughConversions) {
  CColumn column = Sample();
  column.SetProperty(1000, CValue("9"));
  column.SetProperty(1002, CValue(42));
  column.SetProperty(1003, CValue("I_SHORTNAME"));
  column.SetProperty(1005, CValue(3.9));
  column.SetProperty(1006, CValue(0));
  column.SetProperty(1007, CValue(uint32_t{80}));
  column.SetProperty(1008, CValue(1));
  column.SetProperty(4711, CValue(1));
  EXPECT_EQ(column.GetId(), 9u);
  EXPECT_EQ(column.GetCaption(), "42");
  EXPECT_EQ(column.GetAcronym(), "I_SHORTNAME");
  EXPECT_EQ(column.GetDictionary(), 3);
  EXPECT_FALSE(column.IsVisible());
  EXPECT_EQ(column.GetWidth(), 80u);
  EXPECT_TRUE(column.GetFlag1008());
}

TEST(Column, EqualityComparesEveryField) {
  const CColumn column = Sample();
  EXPECT_TRUE(column == column);
  EXPECT_TRUE(column == Sample());
  // A value that differs from the sample's for each property.
  const std::pair<uint32_t, int> changes[] = {{1000, 77}, {1001, 77}, {1002, 77}, {1003, 77},
                                              {1004, 77}, {1005, 77}, {1006, 0},  {1007, 77},
                                              {1008, 1},  {1009, 0}};
  // Each change alters one property, so every field must take part in the comparison.
  for (const auto& [property, value] : changes) {
    CColumn other = Sample();
    other.SetProperty(property, CValue(value));
    EXPECT_FALSE(column == other) << property;
  }
  // The name has no property, so it is varied through the constructor.
  EXPECT_FALSE(column == CColumn(4, "OTHER", 8, "I_NAME", 12, "Code", 7, true, 60, false, true));
}
