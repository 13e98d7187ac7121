/*
 * Tests that ToWxId brings ids below 32767 and FromWxId restores them. The ids shown from 32767
 * lose 30000 and those from 40000 lose 20000. 57664 and 57665 become wxID_ABOUT and wxID_EXIT, and
 * lower ids pass unchanged.
 */
#include "platform/wx/WxIds.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

struct IdCase { int id; int wxId; };
const IdCase kIds[] = {
    {32772, 2772},   {32779, 2779},   {32798, 2798},  {32767, 2767},      {57664, wxID_ABOUT},
    {57665, wxID_EXIT}, {40000, 20000}, {40017, 20017}, {59410, 29410},   {1043, 1043},
    {2, 2},          {32766, 32766},
};

TEST(WxIds, MapsIdsAtOrAbove32767BelowItAndBack) {
  for (const auto& c : kIds) {
    EXPECT_EQ(Platform::ToWxId(c.id), c.wxId) << c.id;
    EXPECT_LT(Platform::ToWxId(c.id), 32767) << c.id;
    EXPECT_EQ(Platform::FromWxId(c.wxId), c.id) << c.id;
  }
}
