#include "foundation/LocalTime.h"

#include <algorithm>
#include <ctime>
#include <mutex>

#include "platform/Calendar.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// Times come from the server: bound what they can make us remember.
constexpr size_t kMaxSpans = 4096;

using Platform::FloorDiv;
using Platform::FloorMod;

// The system's zone, shared by the free functions. The rules are read once.
struct SharedZone {
  std::mutex lock;
  CTimeZoneConverter converter;
  CLocalTimeOffsets offsets;
};

SharedZone& Shared() {
  static SharedZone shared;
  return shared;
}

}  // namespace

int64_t CLocalTimeOffsets::FindChange(int64_t from, int64_t to, int offset, bool wantEqual) {
  while (to - from > 1) {
    const int64_t middle = from + (to - from) / 2;
    if ((m_converter.GetOffset(middle) == offset) == wantEqual) {
      to = middle;
    } else {
      from = middle;
    }
  }
  return to;
}

bool CLocalTimeOffsets::InRange(int64_t t) {
  return t >= -CTimeZoneConverter::kMaxTime && t <= CTimeZoneConverter::kMaxTime;
}

CLocalTimeOffsets::Span CLocalTimeOffsets::StretchOf(int64_t t) {
  const auto found = m_spans.upper_bound(t);
  if (found != m_spans.end() && found->second.start <= t) return found->second;

  const int offset = m_converter.GetOffset(t);
  int64_t start = t - FloorMod(t + offset, kSecondsPerDay);
  int64_t end = start + kSecondsPerDay;
  // On a day the clocks change, remember only the stretch around t.
  if (m_converter.GetOffset(start) != offset) start = FindChange(start, t, offset, true);
  if (m_converter.GetOffset(end - 1) != offset) end = FindChange(t, end - 1, offset, false);
  if (m_spans.size() >= kMaxSpans) m_spans.clear();
  m_spans[end] = {start, offset};
  return {start, offset};
}

int CLocalTimeOffsets::GetOffset(int64_t t) {
  if (!InRange(t)) return m_converter.GetOffset(t);
  return StretchOf(t).offset;
}

int64_t CLocalTimeOffsets::GetDayStart(int64_t t) {
  if (!InRange(t)) return t;
  const int offset = GetOffset(t);
  const int64_t localMidnight = FloorDiv(t + offset, kSecondsPerDay) * kSecondsPerDay;
  // Midnight shows at localMidnight - o under each offset o in force around
  // it: twice when the clocks fall back onto it, and the day began at the
  // first; never when they jump over it, and the day began at the jump.
  const int before = GetOffset(localMidnight - kSecondsPerDay);
  const int after = GetOffset(localMidnight + kSecondsPerDay);
  int64_t start = t + 1;
  for (const int candidate : {before, offset, after}) {
    const int64_t shown = localMidnight - candidate;
    if (shown < start && GetOffset(shown) == candidate) start = shown;
  }
  if (start <= t) return start;
  if (after > before) return FindChange(localMidnight - after, localMidnight - before, after, true);
  return localMidnight - offset;
}

int64_t CLocalTimeOffsets::FloorToStep(int64_t t, int64_t step) {
  if (step < 1 || !InRange(t)) return t;
  // A step of a day or more holds the whole local day, which began at its
  // day start (the first midnight, or the jump over a midnight that never showed).
  if (step >= kSecondsPerDay) return GetDayStart(t);
  // Counted back in clock time under t's own offset, the step may begin
  // before the clocks last changed (an hour that never showed, or one that
  // showed twice): the step then begins at the change, which is never before
  // the day start, and every later moment floors to it or to a later one.
  const Span stretch = StretchOf(t);
  const int64_t sinceMidnight = FloorMod(t + stretch.offset, kSecondsPerDay);
  return std::max(t - FloorMod(sinceMidnight, step), stretch.start);
}

int GetZoneOffset(int64_t t) {
  SharedZone& shared = Shared();
  std::lock_guard guard(shared.lock);
  return shared.converter.GetOffset(t);
}

int GetLocalTimeOffset(int64_t t) {
  if (t == 0) t = std::time(nullptr);
  SharedZone& shared = Shared();
  std::lock_guard guard(shared.lock);
  return shared.offsets.GetOffset(t);
}

int64_t GetLocalDayStart(int64_t t) {
  SharedZone& shared = Shared();
  std::lock_guard guard(shared.lock);
  return shared.offsets.GetDayStart(t);
}

int64_t FloorToLocalStep(int64_t t, int64_t step) {
  SharedZone& shared = Shared();
  std::lock_guard guard(shared.lock);
  return shared.offsets.FloorToStep(t, step);
}
