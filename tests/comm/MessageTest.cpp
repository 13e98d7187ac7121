/*
 * Checks CMessage, which cuts a frame (a leading FS, fields each opened by one of the four
 * separators FS through US, and a closing FS) into fields read by index as text, number or
 * separator. Parse builds a message straight from a string. CutByteByByte is a plain reference cut
 * that the fast cuts must match on the frames from FramesOfEveryLength, under each cut choice that
 * CCutChoice sets and then restores. Other tests cover refused frames, the stripped envelope, and
 * CopyTo writing the frame back. They also cover the reference count of messages from Create
 * across releases, reuse and threads.
 */
#include "comm/Message.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <iostream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "comm/FrameCut.h"
#include "foundation/Exception.h"

namespace {

// The size is passed along, so NUL bytes inside the frame reach the constructor.
CMessage Parse(const std::string& frame) { return CMessage(frame.data(), frame.size()); }

// A stop is NUL or any byte in the contiguous range of separator values FS through US.
bool IsStop(char c) { return c == '\0' || (c >= FS && c <= US); }

// A frame's fields and separators cut one byte at a time: each stop ends a
// field, and the first NUL (the closing FS reads as one) ends the cut.
struct CByteCut {
  std::vector<std::string> texts;
  std::vector<char> separators;  // one more than the texts: the closing FS
};

// Takes the frame by value because it overwrites the last byte with NUL. That NUL ends every scan,
// so the inner while never runs past the end. It expects a non-empty frame whose first byte is a
// separator. Example: FS 200 GS 1 FS gives texts {"200","1"} and separators {FS,GS,FS}, the three
// fields of ParsesStatusFrame.
CByteCut CutByteByByte(std::string bytes) {
  bytes.back() = '\0';
  CByteCut cut;
  size_t i = 0;
  for (;;) {
    const char c = bytes[i];
    // The NUL is either the overwritten last byte or one inside the frame; either way the cut ends
    // here.
    if (c == '\0') break;
    cut.separators.push_back(c);
    size_t end = i + 1;
    while (!IsStop(bytes[end])) ++end;
    cut.texts.push_back(bytes.substr(i + 1, end - i - 1));
    i = end;
  }
  // The closing separator is FS even when a NUL inside the frame ended the cut.
  cut.separators.push_back(FS);
  return cut;
}

// Frames of every length around the cuts' sixteen- and sixty-four-byte
// reads, with few or many separators (runs of empty fields longer than a
// block among them), bytes next to the separators' values, and in some a NUL.
std::vector<std::string> FramesOfEveryLength() {
  const std::string content = "ab7\x1B\x20\x9C\x9F\xC0\xFC\xFF";
  const std::string separators = "\x1C\x1D\x1E\x1F";
  // A fixed seed gives the same frames every run, and mt19937's sequence is fixed by the standard.
  std::mt19937 random(18);
  std::vector<std::string> frames;
  // 199 lengths, three separator shares, and with or without a NUL make 1194 frames, plus the long
  // run below. Every frame starts and ends with FS, as only positions 1 to length-2 are
  // overwritten.
  for (size_t length = 2; length <= 200; ++length) {
    for (const unsigned percentSeparators : {5u, 30u, 95u}) {
      for (const bool withNul : {false, true}) {
        std::string frame(length, FS);
        for (size_t k = 1; k + 1 < length; ++k) {
          frame[k] = random() % 100 < percentSeparators ? separators[random() % separators.size()]
                                                        : content[random() % content.size()];
        }
        // The NUL goes at one of positions 1 to length-2, never over either FS. A length-2 frame
        // has no such position, so its two variants are alike.
        if (withNul && length > 2) frame[1 + random() % (length - 2)] = '\0';
        frames.push_back(frame);
      }
    }
  }
  // Two FS around 1000 GS give 1002 empty fields, longer than any sixty-four-byte read.
  frames.push_back("\x1C" + std::string(1000, GS) + "\x1C");
  return frames;
}

// Puts the cut back to what the processor offers when a test ends.
struct CCutChoice {
  explicit CCutChoice(bool wide) { KvComm2::UseWideCut(wide); }
  // Restores the wide cut even when an ASSERT leaves the test early.
  ~CCutChoice() { KvComm2::UseWideCut(true); }
  CCutChoice(const CCutChoice&) = delete;
  CCutChoice& operator=(const CCutChoice&) = delete;
};

}  // namespace

TEST(Message, ParsesStatusFrame) {
  // The closing FS counts as a field with empty text, so two texts make three fields. GetType
  // reads field 0 as a number.
  const CMessage m = Parse("\x1C" "200\x1D" "1\x1C");
  ASSERT_EQ(m.GetFieldCount(), 3);
  EXPECT_STREQ(m.GetText(0), "200");
  EXPECT_STREQ(m.GetText(1), "1");
  EXPECT_EQ(m.GetSeparator(0), FS);
  EXPECT_EQ(m.GetSeparator(1), GS);
  EXPECT_EQ(m.GetSeparator(2), FS);
  EXPECT_EQ(m.GetType(), 200);
  EXPECT_EQ(m.GetInt(1), 1);
}

TEST(Message, KeepsEmptyFieldsAndCyrillicBytes) {
  // Separators FS, GS, GS, RS, US, FS give six fields. Field 1 lies between the two GS and is
  // empty, and bytes C0 FF E0 stay content.
  const CMessage m = Parse("\x1C" "100\x1D\x1D" "a\x1E\xC0\xFF\xE0\x1F\x1C");
  ASSERT_EQ(m.GetFieldCount(), 6);
  EXPECT_STREQ(m.GetText(1), "");
  EXPECT_EQ(m.GetInt(1), 0);
  EXPECT_STREQ(m.GetText(2), "a");
  EXPECT_EQ(m.GetSeparator(3), RS);
  EXPECT_STREQ(m.GetText(3), "\xC0\xFF\xE0");
  EXPECT_EQ(m.GetSeparator(4), US);
  EXPECT_STREQ(m.GetText(4), "");
}

struct IntCase { const char* field; int getInt; int parseInt; int64_t int64; };
// 4294967303 is 2^32 + 7: the int readers give INT_MAX rather than a wrapped 7, while GetInt64
// keeps it whole. For "1a", ParseInt stops at the letter and gets 1, while GetInt takes 'a' as
// digit 49 and gets 59.
const IntCase kInts[] = {
    {"07", 7, 7, 7},
    {"123", 123, 123, 123},
    {"5", 5, 5, 5},
    {"1a", 10 + ('a' - '0'), 1, 1},  // two bytes are not checked to be digits
    {"", 0, 0, 0},
    {"-42", -42, -42, -42},
    {"4294967303", 2147483647, 2147483647, 4294967303LL},
};

TEST(Message, ReadsNumbersByLength) {
  for (const auto& c : kInts) {
    // Each text goes in as field 1 of a type-220 frame.
    const CMessage m = Parse(std::string("\x1C" "220\x1D") + c.field + "\x1C");
    EXPECT_EQ(m.GetInt(1), c.getInt) << c.field;
    EXPECT_EQ(m.ParseInt(1), c.parseInt) << c.field;
    EXPECT_EQ(m.GetInt64(1), c.int64) << c.field;
  }
}

TEST(Message, AccessorsPastTheLastFieldReadEmpty) {
  const CMessage m = Parse("\x1C" "200\x1D" "15\x1C");
  // Index 2 is the closing field itself, 3 and 1000 lie past it, and -1 lies before field 0. All
  // read as empty text and zero.
  for (int k : {2, 3, 1000, -1}) {
    EXPECT_STREQ(m.GetText(k), "") << k;
    EXPECT_EQ(m.GetInt(k), 0) << k;
    EXPECT_EQ(m.ParseInt(k), 0) << k;
    EXPECT_EQ(m.GetInt64(k), 0) << k;
  }
  // Past the last field, the separator reads as NUL.
  EXPECT_EQ(m.GetSeparator(3), '\0');
}

TEST(Message, NulInsideFrameEndsTheParse) {
  // The length is given because the literal holds a NUL that would end the string. The NUL ends
  // field 1 at "ab" and acts as the closing FS, so cd and ef are not parsed.
  const CMessage m = Parse(std::string("\x1C" "1\x1D" "ab\0cd\x1D" "ef\x1C", 12));
  ASSERT_EQ(m.GetFieldCount(), 3);
  EXPECT_STREQ(m.GetText(1), "ab");
  EXPECT_STREQ(m.GetText(2), "");
}

TEST(Message, RefusesFramesThatAreNotFrames) {
  // An empty frame, a lone FS, and frames starting with a digit or with GS are each refused by the
  // constructor.
  for (const std::string& frame : {std::string(), std::string("\x1C"), std::string("200\x1C"),
                                    std::string("\x1D" "1\x1C")}) {
    try {
      Parse(frame);
      ADD_FAILURE() << "accepted " << frame;
    } catch (const Win32::CException& e) {
      EXPECT_STREQ(e.GetWhere(), L"CMessage::CMessage");
    }
  }
  // A null pointer with a non-zero size is refused the same way.
  EXPECT_THROW(CMessage(nullptr, 5), Win32::CException);
}

TEST(Message, StripEnvelopeExposesTheInnerMessage) {
  // Nine fields: 500, kv, user.user, 1, 1, 201, SECURITIES, 3 and the closing one. Stripping drops
  // the first five, leaving four fields with 201 as the type. The new first separator reads FS,
  // though GS preceded 201 in the frame.
  CMessage m = Parse("\x1C" "500\x1D" "kv\x1F" "user.user\x1F" "1\x1D" "1\x1D" "201\x1D" "SECURITIES\x1E" "3\x1C");
  m.StripEnvelope();
  EXPECT_EQ(m.GetType(), 201);
  EXPECT_EQ(m.GetFieldCount(), 4);
  EXPECT_EQ(m.GetSeparator(0), FS);
  EXPECT_STREQ(m.GetText(1), "SECURITIES");
  EXPECT_EQ(m.GetSeparator(2), RS);
  EXPECT_EQ(m.GetInt(2), 3);
}

TEST(Message, StripEnvelopeRefusesShortMessages) {
  // Only five text fields, so no inner message is left. The refusal leaves the message as it was,
  // type 500.
  CMessage m = Parse("\x1C" "500\x1D" "kv\x1D" "x\x1D" "1\x1D" "1\x1C");
  try {
    m.StripEnvelope();
    FAIL();
  } catch (const Win32::CException& e) {
    EXPECT_STREQ(e.GetWhere(), L"CMessage::StripEnvelope");
  }
  EXPECT_EQ(m.GetType(), 500);
}

TEST(Message, CopyToRebuildsTheFrameForThePingAnswer) {
  const std::string ping = "\x1C" "100\x1D" "50\x1F" "12:00:00\x1C";
  const CMessage m = Parse(ping);
  std::vector<char> bytes;
  // CopyTo gives the frame's exact bytes, so changing byte 1, the type's first digit, turns 100
  // into 200 and leaves the rest untouched.
  m.CopyTo(bytes);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), ping);
  // The answer is the same message with type 200.
  bytes[1] = '2';
  const CMessage answer(bytes.data(), bytes.size());
  EXPECT_EQ(answer.GetType(), 200);
  EXPECT_EQ(answer.GetInt(1), 50);
  EXPECT_STREQ(answer.GetText(2), "12:00:00");
}

TEST(Message, CopyHasItsOwnCountAndFields) {
  // Five bytes: FS, 3, GS, T, FS. The copy keeps reading after the original's last reference is
  // released.
  auto* original = CMessage::Create("\x1C" "3\x1D" "T\x1C", 5);
  EXPECT_EQ(original->GetType(), 3);
  const CMessage copy(*original);
  original->Release();
  EXPECT_EQ(copy.GetType(), 3);
  EXPECT_STREQ(copy.GetText(1), "T");
}

TEST(Message, ReleaseDestroysAtZeroAndRefusesAnotherRelease) {
  // Create starts the count at 1; AddRef makes 2, and the two releases bring it to 0.
  auto* m = CMessage::Create("\x1C" "1\x1C", 3);
  m->AddRef();
  m->Release();
  m->Release();  // the last reference: destroyed here
  try {
    m->Release();
    FAIL();
  } catch (const Win32::CException& e) {
    EXPECT_STREQ(e.GetWhere(), L"CMessage::Release()");
    EXPECT_STREQ(e.GetWhat(), L"m_ref is already 0");
  }
}

TEST(Message, ReleaseOfAMessageNotMadeByCreateIsRefused) {
  // A message built on the stack, and a copy of a created one, have no count to release, so
  // Release throws. The created one still needs its own release.
  CMessage m("\x1C" "1\x1C", 3);
  EXPECT_THROW(m.Release(), Win32::CException);
  CMessage* shared = CMessage::Create("\x1C" "1\x1C", 3);
  CMessage copy(*shared);
  EXPECT_THROW(copy.Release(), Win32::CException);
  shared->Release();
}

TEST(Message, ShellOfAHugeMessageServesSmallOnesAfterIt) {
  std::string huge = "\x1C" "7";
  // Field 0 is 7, fields 1 to 20000 hold 0 to 19999, and the closing field makes 20002. Field k
  // holds k-1.
  for (int i = 0; i < 20000; ++i) huge += "\x1E" + std::to_string(i);
  huge += "\x1C";
  CMessage* big = CMessage::Create(huge.data(), huge.size());
  ASSERT_EQ(big->GetFieldCount(), 20002);
  EXPECT_STREQ(big->GetText(20000), "19999");
  big->Release();
  // Each of three small messages made after the huge one is released must show only its own three
  // fields and six bytes.
  for (int i = 0; i < 3; ++i) {
    CMessage* small = CMessage::Create("\x1C" "3\x1D" "ab\x1C", 6);
    ASSERT_EQ(small->GetFieldCount(), 3);
    EXPECT_STREQ(small->GetText(1), "ab");
    EXPECT_STREQ(small->GetText(2), "");
    std::vector<char> frame;
    small->CopyTo(frame);
    EXPECT_EQ(std::string(frame.begin(), frame.end()), "\x1C" "3\x1D" "ab\x1C");
    small->Release();
  }
}

TEST(Message, ManyLiveMessagesKeepTheirOwnFields) {
  std::vector<CMessage*> live;
  // 300 messages are alive at once, and field 1 of message i holds i.
  for (int i = 0; i < 300; ++i) {
    const std::string frame = "\x1C" "2\x1D" + std::to_string(i) + "\x1C";
    live.push_back(CMessage::Create(frame.data(), frame.size()));
  }
  for (int i = 0; i < 300; ++i) EXPECT_EQ(live[static_cast<size_t>(i)]->ParseInt(1), i);
  for (CMessage* m : live) m->Release();
  // Once each count has reached zero, a second release of any of them throws.
  for (CMessage* m : live) EXPECT_THROW(m->Release(), Win32::CException);
}

TEST(Message, MessagesMadeOnOneThreadAreDroppedOnAnother) {
  // As the communication thread makes messages and the interface thread drops
  // them: shells go back and forth between the threads.
  constexpr int kCount = 5000;
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<CMessage*> queue;
  std::thread maker([&] {
    for (int i = 0; i < kCount; ++i) {
      const std::string frame = "\x1C" "2\x1D" + std::to_string(i) + "\x1C";
      CMessage* m = CMessage::Create(frame.data(), frame.size());
      // The lock covers only the push; the message is made before it, so creation runs alongside
      // the consumer.
      std::lock_guard<std::mutex> lock(mutex);
      queue.push_back(m);
      ready.notify_one();
    }
  });
  int wrong = 0;
  // The single maker pushes in order, so the i-th message taken holds i. Mismatches are counted
  // and checked once after the join.
  for (int i = 0; i < kCount; ++i) {
    std::unique_lock<std::mutex> lock(mutex);
    // The ten-second limit ends the wait if the maker stalls.
    ASSERT_TRUE(ready.wait_for(lock, std::chrono::seconds(10), [&] { return !queue.empty(); }));
    CMessage* m = queue.front();
    queue.pop_front();
    lock.unlock();
    if (m->ParseInt(1) != i) ++wrong;
    // AddRef then two releases take the count from 1 through 2 to 0 on this thread, not the
    // maker's.
    m->AddRef();
    m->Release();
    m->Release();
  }
  maker.join();
  EXPECT_EQ(wrong, 0);
}

TEST(Message, NulAnywhereEndsTheParseAndTheFrameIsWrittenBack) {
  // Frames shorter and longer than the parser's sixteen-byte reads, with the
  // NUL at every position: the fields stop there, and the bytes after it come
  // back unchanged.
  const std::string bodies[] = {"2\x1D" "ab\x1E" "c", "2\x1D" "abcdefgh\x1E" "ijklmnop\x1F" "qrstuvwxyz\x1D" "0123456789"};
  for (const std::string& body : bodies) {
    const std::string plain = "\x1C" + body + "\x1C";
    // Every position strictly between the two FS gets the NUL, including positions that held
    // separators.
    for (size_t at = 1; at + 1 < plain.size(); ++at) {
      std::string frame = plain;
      frame[at] = '\0';
      const CMessage m(frame.data(), frame.size());
      // The fields are the leading one, one per separator in plain before the NUL, and the closing
      // one. Example: FS 2 GS a b RS c FS with the NUL at 4 counts only the GS, giving 2, a and
      // the closing field: 3.
      const int separatorsBefore = static_cast<int>(std::count_if(
          plain.begin() + 1, plain.begin() + static_cast<std::ptrdiff_t>(at), [](char c) { return c >= FS && c <= US; }));
      EXPECT_EQ(m.GetFieldCount(), separatorsBefore + 2) << at;
      EXPECT_EQ(m.GetSeparator(m.GetFieldCount() - 1), FS) << at;
      std::vector<char> out;
      m.CopyTo(out);
      // CopyTo returns the bytes as given, the NUL and everything after it included, not a frame
      // rebuilt from the parsed fields.
      EXPECT_EQ(std::string(out.begin(), out.end()), frame) << at;
    }
  }
}

TEST(Message, SeparatorsAreFoundAtEveryPositionOfLongFields) {
  // Bytes next to the separators' values (0x1B, 0x20, 0x9C-0x9F, 0xFC-0xFF)
  // are field content; fields of every length put the separators at every
  // offset within an eight-byte word.
  const std::string content = "\x1B\x20\x9C\x9D\x9E\x9F\xFC\xFF\xC0" "abcdefghijklmnopq";
  // Field lengths run from 0 to 26, the whole content string. Each frame has five fields: 2, the
  // field three times, and the closing one.
  for (size_t length = 0; length <= content.size(); ++length) {
    const std::string field = content.substr(0, length);
    const std::string frame = "\x1C" "2\x1D" + field + "\x1E" + field + "\x1F" + field + "\x1C";
    const CMessage m = Parse(frame);
    ASSERT_EQ(m.GetFieldCount(), 5) << length;
    EXPECT_EQ(m.GetText(1), field);
    EXPECT_EQ(m.GetSeparator(2), RS);
    EXPECT_EQ(m.GetText(2), field);
    EXPECT_EQ(m.GetSeparator(3), US);
    EXPECT_EQ(m.GetText(3), field);
  }
}

TEST(Message, NulInsideALongFieldEndsTheParse) {
  // 23 bytes with the NUL after ten letters. Everything from the NUL on, the GS field x included,
  // is left out, giving three fields.
  const std::string frame = std::string("\x1C" "2\x1D" "abcdefghij\0klmnop\x1D" "x\x1C", 23);
  const CMessage m = Parse(frame);
  ASSERT_EQ(m.GetFieldCount(), 3);
  EXPECT_STREQ(m.GetText(1), "abcdefghij");
}

TEST(Message, BothCutsGiveTheFieldsOfTheByteByByteCut) {
  const std::vector<std::string> frames = FramesOfEveryLength();
  // The sixteen-byte cut always runs; the wide cut runs only where the processor has it.
  for (const bool wide : {false, true}) {
    if (wide && !KvComm2::IsWideCutAvailable()) {
      std::cout << "[ INFO     ] no wide cut on this processor\n";
      continue;
    }
    // Built inside the loop, so the choice is undone before the next pass and after the last one.
    const CCutChoice choice(wide);
    for (const std::string& frame : frames) {
      // One separator per field and one text fewer, since the closing field has none.
      const CByteCut expected = CutByteByByte(frame);
      const std::string name = (wide ? "wide: " : "sixteen: ") + ::testing::PrintToString(frame);
      // A pooled shell keeps the buffers of the frames before it.
      CMessage* shared = CMessage::Create(frame.data(), frame.size());
      const CMessage own(frame.data(), frame.size());
      // The created message and the one built on the stack must both match the reference cut.
      for (const CMessage* m : {static_cast<const CMessage*>(shared), &own}) {
        ASSERT_EQ(m->GetFieldCount(), static_cast<int>(expected.separators.size())) << name;
        // The texts cover every field but the closing one, which is checked after the loop as FS
        // with empty text.
        for (size_t k = 0; k < expected.texts.size(); ++k) {
          EXPECT_EQ(m->GetSeparator(static_cast<int>(k)), expected.separators[k]) << name << " " << k;
          EXPECT_EQ(m->GetText(static_cast<int>(k)), expected.texts[k]) << name << " " << k;
        }
        EXPECT_EQ(m->GetSeparator(m->GetFieldCount() - 1), FS) << name;
        EXPECT_STREQ(m->GetText(m->GetFieldCount() - 1), "") << name;
        std::vector<char> out;
        m->CopyTo(out);
        EXPECT_EQ(std::string(out.begin(), out.end()), frame) << name;
      }
      // Released before the next frame is made, so the next Create may take the shell this frame
      // filled.
      shared->Release();
    }
  }
}
