/*
 * Tests RunGuarded. It runs the callable, and when the callable throws, it shows one error box
 * instead of letting the exception out. A CException gives its own caption and text, a
 * std::exception gives its message under "error", and anything else gives "unknown exception".
 */
#include "app/forms/GuardedHandler.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "foundation/Exception.h"
#include "tests/support/ScriptedMessageBoxes.h"

TEST(GuardedHandler, WhatIsThrownIsShownAndGoesNoFurther) {
  KvTest::CScriptedMessageBoxes boxes;
  bool ran = false;
  RunGuarded(nullptr, [&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(boxes.Shown().empty());

  RunGuarded(nullptr, [] { throw Win32::CException(L"CWorkspace::AddView", L"no view"); });
  RunGuarded(nullptr, [] { throw std::runtime_error("bad"); });
  RunGuarded(nullptr, [] { throw 42; });
  ASSERT_EQ(boxes.Shown().size(), 3u);
  EXPECT_EQ(boxes.Shown()[0].text, L"no view");
  EXPECT_EQ(boxes.Shown()[0].caption, L"CWorkspace::AddView");
  EXPECT_EQ(boxes.Shown()[1].text, L"bad");
  EXPECT_EQ(boxes.Shown()[1].caption, L"error");
  EXPECT_EQ(boxes.Shown()[2].text, L"unknown exception");
  for (const auto& box : boxes.Shown()) EXPECT_EQ(box.style & MB_ICONMASK, MB_ICONERROR);
}
