#pragma once
// How received frames are cut into fields. Where the processor has the
// 64-byte compare and compress instructions, a frame is cut a block of
// sixty-four bytes at a time; elsewhere sixteen bytes at a time. Both give
// the same fields; the choice is made once, when the program starts. Both
// cuts live with CMessage, in comm/Message.cpp.

namespace KvComm2 {

// Whether this processor can cut by blocks of sixty-four bytes.
bool IsWideCutAvailable();
// Cuts the messages made from now on by the wide cut (only where it is
// available) or by the sixteen-byte one; returns whether the wide cut is
// on. For tests, which run both.
bool UseWideCut(bool wide);

}  // namespace KvComm2
