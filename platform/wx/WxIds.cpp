#include "platform/wx/WxIds.h"

#include <wx/defs.h>

namespace Platform {
namespace {

// The framework's commands, which wx has standard ids for (so that GTK gives
// them their stock look and keys).
struct StandardId { int id; int wxId; };
const StandardId kStandardIds[] = {
    {57600, wxID_NEW},  {57634, wxID_COPY},  {57635, wxID_CUT},   {57637, wxID_PASTE},
    {57643, wxID_UNDO}, {57664, wxID_ABOUT}, {57665, wxID_EXIT},
};

// Ranges moved down as a whole: [first, last] to first - shift.
struct ShiftedRange { int first; int last; int shift; };
const ShiftedRange kShiftedRanges[] = {
    {32767, 32999, 30000},  // the program's commands: 327xx to 27xx
    {40000, 48999, 20000},  // menu actions, clear of the range below
    {59000, 59999, 30000},  // the framework's windows and layout commands: 29xxx
};

}  // namespace

int ToWxId(int id) {
  for (const auto& s : kStandardIds)
    if (s.id == id) return s.wxId;
  for (const auto& r : kShiftedRanges)
    if (id >= r.first && id <= r.last) return id - r.shift;
  return id;
}

int FromWxId(int wxId) {
  for (const auto& s : kStandardIds)
    if (s.wxId == wxId) return s.id;
  for (const auto& r : kShiftedRanges)
    if (wxId >= r.first - r.shift && wxId <= r.last - r.shift) return wxId + r.shift;
  return wxId;
}

}  // namespace Platform
