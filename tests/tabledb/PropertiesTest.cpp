/*
 * Tests CProperties, which holds values by integer id: create adds a new id, Get and Put need an
 * existing one, and each misuse throws an error whose source and message ExpectThrows checks.
 * Equality first compares the count of properties, then looks up ids through Get_Property, so
 * same-count sets with different ids throw instead of comparing unequal.
 */
#include "tabledb/Properties.h"

#include <gtest/gtest.h>

#include "tests/tabledb/TableDbStubs.h"

using KvDb2::CProperties;
using KvDb2Test::ExpectThrows;

TEST(Properties, CreateGetPutAndTheirFailures) {
  CProperties properties;
  properties.create_Property(7, CValue(5));
  EXPECT_EQ(properties.Get_Property(7), CValue(5));
  properties.Put_Property(7, CValue("x"));
  EXPECT_STREQ(properties.Get_Property(7).ToText(), "x");

  // Creating an id that already exists throws.
  ExpectThrows([&] { properties.create_Property(7, CValue(1)); },
               L"KvDb2::CProperties::create_Property", L"Failed to create Property");
  ExpectThrows([&] { properties.Get_Property(8); }, L"KvDb2::CProperties::Get_Property",
               L"Failed to get property by Id");
  ExpectThrows([&] { properties.Put_Property(8, CValue(1)); },
               L"KvDb2::CProperties::Put_Property", L"Failed to set property by Id");
}

TEST(Properties, EqualityByCountAndValues) {
  CProperties left;
  left.create_Property(1, CValue(1));
  left.create_Property(2, CValue("a"));
  // A copy compares equal until one of its values changes.
  CProperties right(left);
  EXPECT_TRUE(left == right);
  right.Put_Property(2, CValue("b"));
  EXPECT_FALSE(left == right);

  CProperties shorter;
  shorter.create_Property(1, CValue(1));
  EXPECT_FALSE(left == shorter);

  // Same count, an id the left side lacks: the look-up fails as Get_Property.
  CProperties otherIds;
  otherIds.create_Property(1, CValue(1));
  otherIds.create_Property(3, CValue("a"));
  // The result is cast to void because only the throw is tested.
  ExpectThrows([&] { (void)(left == otherIds); }, L"KvDb2::CProperties::Get_Property",
               L"Failed to get property by Id");
}
