#pragma once
// The offset of local time at a moment, the start of the local day and the
// floor to a step counted from local midnight, for the chart and the history
// loader, which ask about the same few days again and again.

#include <cstdint>
#include <map>

#include "foundation/TimeZoneConverter.h"

// Remembers the offset of each stretch of a local day in which it holds, so
// repeated questions cost a map look-up. On a day the clocks change, the
// stretches before and after the change are remembered apart.
class CLocalTimeOffsets {
 public:
  CLocalTimeOffsets() = default;
  explicit CLocalTimeOffsets(const TIME_ZONE_INFORMATION& zone) : m_converter(zone) {}

  // Out of the converter's range, times have the standard offset, are their
  // own day start and their own step.
  int GetOffset(int64_t t);
  // The UTC time value of the local midnight that began t's local day (or of
  // the moment the clocks jumped, when that midnight never showed).
  int64_t GetDayStart(int64_t t);
  // The start of the step, counted in clock time from local midnight, that
  // holds t. A step below 1 second leaves t as it is; a step of a day or more
  // gives the day start. On a day the clocks change, a step never begins
  // before the change that t follows (so never before the day start): the
  // step the change falls in begins again at the change.
  int64_t FloorToStep(int64_t t, int64_t step);

 private:
  struct Span {
    int64_t start;
    int offset;
  };

  static bool InRange(int64_t t);
  // The stretch of t's local day in which t's offset holds (in range only).
  Span StretchOf(int64_t t);
  // The first moment in (from, to] whose offset is (or is not) the given one,
  // for a single change between the two.
  int64_t FindChange(int64_t from, int64_t to, int offset, bool wantEqual);

  CTimeZoneConverter m_converter;
  std::map<int64_t, Span> m_spans;  // by the end (exclusive) of each span
};

// The offset under the system's zone, from one converter built on first use.
int GetZoneOffset(int64_t t);
// The same, remembered per local day; 0 means now.
int GetLocalTimeOffset(int64_t t);
int64_t GetLocalDayStart(int64_t t);
int64_t FloorToLocalStep(int64_t t, int64_t step);
