/*
 * CValue holds one value of a small set of VARTYPE kinds: empty, null, signed and unsigned 32- and
 * 64-bit integers, a double, an OLE date, or a code page 1251 text. Numbers live in m_bits; a text
 * is a pointer and a length, either borrowed from the caller (m_owned 0) or copied into a block of
 * the shared CPoolAllocator, which a thread binds to through ThreadPool so that making and freeing
 * a text takes no lock. CreateStringPool and DestroyStringPool manage that pool, and a generation
 * counter makes threads rebind after either. Text forms of numbers and dates go to a thread-local
 * scratch and last until the next such call on that thread; the rest converts, compares, and
 * writes or reads a little-endian form.
 */
#include "foundation/Value.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/DateText.h"
#include "foundation/Exception.h"
#include "foundation/PoolAllocator.h"
#include "platform/CodePage1251.h"
#include "platform/Locale.h"
#include "platform/NumberText.h"
#include "platform/OleDate.h"

namespace {

// Every empty text points here and is never owned.
const char kEmptyText[] = "";

// A fixed-point text longer than this is written in exponent form instead,
// so a text always fits half the scratch, grouped or not.
constexpr size_t kMaxPlainText = 63;

// Two halves: ToText writes the first; operator< keeps its left text in the
// second while it makes the right one.
thread_local char t_scratch[2 * CValue::kScratchHalf];

// Guards g_pool; every change of g_poolGeneration is made while holding it.
std::mutex g_poolLock;
CPoolAllocator* g_pool = nullptr;
// Changes whenever g_pool does; a thread that saw another one binds afresh.
std::atomic<uint64_t> g_poolGeneration{1};
// 0 never equals the counter, which starts at 1, so a thread's first text binds it.
thread_local uint64_t t_poolGeneration = 0;
thread_local CPoolAllocator* t_pool = nullptr;

// The pool this thread makes its texts in, bound to the thread so that
// making and dropping a text takes no lock. The binding holds the pool, so
// it stays while the owner destroys it on another thread. The pool comes
// into being with the first text when the owner has not made it yet.
CPoolAllocator* ThreadPool() {
  // The usual path: one acquire load and a compare, no lock.
  if (t_poolGeneration != g_poolGeneration.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> guard(g_poolLock);
    if (g_pool == nullptr) {
      g_pool = new CPoolAllocator;
      g_poolGeneration.fetch_add(1);
    }
    // BindThread first returns the thread's kept blocks to the pool it was bound to, so a replaced
    // pool loses this thread's hold.
    CPoolAllocator::BindThread(g_pool);
    t_pool = g_pool;
    // Read under the lock, where the counter cannot move, so it matches the g_pool just bound.
    t_poolGeneration = g_poolGeneration.load();
  }
  return t_pool;
}

char* AllocateText(size_t bytes) {
  void* block = ThreadPool()->Allocate(bytes);
  // The pool answers null when the heap is exhausted; that becomes std::bad_alloc.
  if (block == nullptr) throw std::bad_alloc();
  return static_cast<char*>(block);
}

// Saturating, with NaN as 0: a double outside the target's range has no
// defined conversion in C++.
template <typename T>
T Truncate(double value) {
  // NaN gives 0; values at or below min() saturate there, so for unsigned targets every negative
  // value gives 0.
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  // max() rounds up to a power of two as a double, which is itself out of range.
  if (value >= std::ldexp(1.0, std::numeric_limits<T>::digits)) return std::numeric_limits<T>::max();
  // For int32_t the limit is 2^31: 2147483647.9 truncates to 2147483647, while 2147483648.0
  // saturates to max().
  return static_cast<T>(value);
}

bool IsOneDigit(const char* text, uint32_t length) {
  // One ASCII digit is read directly, skipping the parser.
  return length == 1 && text[0] >= '0' && text[0] <= '9';
}

void PutLittleEndian(unsigned char* out, uint64_t value, size_t bytes) {
  // Byte order is little-endian whatever the host's order.
  for (size_t i = 0; i < bytes; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint64_t GetLittleEndian(const unsigned char* in, size_t bytes) {
  uint64_t value = 0;
  for (size_t i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(in[i]) << (8 * i);
  return value;
}

// Types whose payload is 4 or 8 bytes and lives in m_bits.
bool IsFixedSize(VARTYPE type) {
  return type == VT_I4 || type == VT_UI4 || type == VT_R8 || type == VT_DATE || type == VT_I8 ||
         type == VT_UI8;
}

// The types a value may hold; the raw constructor and Deserialize refuse any other.
bool IsKnown(VARTYPE type) {
  return type == VT_EMPTY || type == VT_NULL || type == VT_BSTR || IsFixedSize(type);
}

// Doubles in a strict weak order even with a NaN among them (NaNs first), so
// a sort never runs past its range.
bool DoubleLess(double a, double b) {
  if (std::isnan(a)) return !std::isnan(b);
  if (std::isnan(b)) return false;
  return a < b;
}

size_t WriteText(char* buffer, const char* text) {
  const size_t length = std::strlen(text);
  std::memcpy(buffer, text, length + 1);
  return length;
}

// Trailing zeros after the point go, then the point itself: 2.500000 gives
// 2.5 and 3.000000 gives 3.
size_t TrimZeros(char* text, size_t length) {
  bool point = false;
  // The point is sought from the end down to index 1; without one, trailing zeros belong to the
  // integer part: 1000 must stay 1000.
  for (size_t i = length; i-- > 1;) {
    if (text[i] == '.') {
      point = true;
      break;
    }
  }
  if (!point) return length;
  while (length > 0 && text[length - 1] == '0') --length;
  if (length > 0 && text[length - 1] == '.') --length;
  text[length] = '\0';
  return length;
}

size_t DoubleText(char* buffer, double value) {
  // Both 0.0 and -0.0 come out as 0.
  if (value == 0.0) return WriteText(buffer, "0");
  if (!std::isfinite(value)) return WriteText(buffer, std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf");
  // A zero length, from a fixed text that does not fit kMaxPlainText characters, switches to
  // exponent form below.
  size_t length =
      Platform::FormatFixedTo(buffer, kMaxPlainText + 1, value, CValue::GetDoubleFormat(value));
  if (length == 0) return Platform::FormatExponentTo(buffer, kMaxPlainText + 1, value);
  return TrimZeros(buffer, length);
}

// The user's decimal separator as a code page 1251 byte; '.' when it has none.
char UserDecimalSeparator() {
  wchar_t separator[4] = {};
  // The returned count includes the terminator, so below 2 means no separator or a failure.
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 4) < 2) return '.';
  const std::string bytes = Platform::WideToCp1251(std::wstring_view(separator, 1));
  // Only the first character counts; one that code page 1251 lacks, or that converts to '?',
  // leaves '.'.
  return bytes.size() == 1 && bytes[0] != '?' ? bytes[0] : '.';
}

size_t DateText(char* buffer, double date) {
  SYSTEMTIME time{};
  // A date the system cannot convert prints as 01.01.1970; others as DD.MM.YYYY, e.g. 05.03.2021.
  if (!VariantTimeToSystemTime(date, &time)) return WriteText(buffer, "01.01.1970");
  const int length = std::snprintf(buffer, CValue::kScratchHalf, "%2.2d.%2.2d.%4.4d", time.wDay,
                                   time.wMonth, time.wYear);
  return length > 0 ? static_cast<size_t>(length) : 0;
}

}  // namespace

// Construction and state

CValue::CValue(const CValue& other) { CopyFrom(other); }

CValue::CValue(CValue&& other) noexcept
    : m_bits(other.m_bits), m_length(other.m_length), m_owned(other.m_owned), m_type(other.m_type) {
  // The text pointer shares m_bits, so copying m_bits carries it; the source is left an empty
  // borrowed text so its destructor frees nothing, while a number source keeps its bits.
  if (other.m_type == VT_BSTR) {
    other.m_text = kEmptyText;
    other.m_length = 0;
    other.m_owned = 0;
  }
}

CValue::CValue(const char* text, int32_t length, bool copy) : m_type(VT_BSTR) {
  SetString(text, length, copy);
}

// An I4 is kept zero-extended in m_bits and read back through uint32_t to int32_t: -1 is stored as
// 0xFFFFFFFF.
CValue::CValue(int value) : m_bits(static_cast<uint32_t>(value)), m_type(VT_I4) {}
CValue::CValue(unsigned int value) : m_bits(value), m_type(VT_UI4) {}
CValue::CValue(long value) : m_bits(static_cast<uint64_t>(value)), m_type(VT_I8) {}
CValue::CValue(unsigned long value) : m_bits(value), m_type(VT_UI8) {}
CValue::CValue(long long value) : m_bits(static_cast<uint64_t>(value)), m_type(VT_I8) {}
CValue::CValue(unsigned long long value) : m_bits(value), m_type(VT_UI8) {}
CValue::CValue(double value) : m_bits(std::bit_cast<uint64_t>(value)), m_type(VT_R8) {}

CValue::CValue(VARTYPE type, const void* data, size_t size) {
  if (!IsKnown(type)) throw Win32::CException(L"CValue::CValue", L"Invalid value type.");
  if (type == VT_BSTR) {
    // size is the buffer's size, not the text's: the text ends at the first zero within it, or at
    // size.
    if (data == nullptr && size > 0) throw Win32::CException(L"CValue::CValue", L"Invalid value size.");
    const char* text = static_cast<const char*>(data);
    const size_t length = size == 0 ? 0 : strnlen(text, size);
    if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
      throw Win32::CException(L"CValue::CValue", L"Invalid value size.");
    m_type = VT_BSTR;
    // An empty text borrows kEmptyText; any other is copied, so the caller's buffer may go.
    SetString(length == 0 ? kEmptyText : text, static_cast<int32_t>(length), true);
    return;
  }
  if (IsFixedSize(type)) {
    // A fixed type needs exactly its own size, 4 or 8 bytes; VT_EMPTY and VT_NULL take their type
    // alone and ignore data.
    if (data == nullptr || size != GetTypeSize(type, 0))
      throw Win32::CException(L"CValue::CValue", L"Invalid value size.");
    std::memcpy(&m_bits, data, size);
  }
  m_type = type;
}

CValue::~CValue() { Clear(); }

CValue& CValue::operator=(const CValue& other) {
  if (this == &other) return *this;
  // Copy first: the source's text may be one this value owns.
  CValue copy(other);
  // If the copy throws, this value is untouched; its old contents die with the temporary.
  Swap(copy);
  return *this;
}

CValue& CValue::operator=(CValue&& other) noexcept {
  if (this == &other) return *this;
  // A borrowed text inside the text this value frees must be copied first.
  if (other.m_type == VT_BSTR && !other.m_owned && m_type == VT_BSTR && m_owned &&
      std::less_equal<const char*>()(m_text, other.m_text) &&
      std::less_equal<const char*>()(other.m_text, m_text + m_length)) {
    // E.g. this owns abcdef and other borrows cdef from inside it: moving would leave other's
    // pointer in a freed block, so it is copied instead.
    CValue copy(other);
    Swap(copy);
    return *this;
  }
  // Otherwise the source moves into a temporary that is swapped in; the old contents are freed
  // when the temporary ends.
  CValue taken(std::move(other));
  Swap(taken);
  return *this;
}

void CValue::Swap(CValue& other) noexcept {
  // m_bits carries a text's pointer too, so swapping the four fields moves texts without touching
  // their blocks.
  std::swap(m_bits, other.m_bits);
  std::swap(m_length, other.m_length);
  std::swap(m_owned, other.m_owned);
  std::swap(m_type, other.m_type);
}

void CValue::CopyFrom(const CValue& other) {
  m_type = other.m_type;
  // A copy always owns its text, even when the source borrowed it, so it outlives the source's
  // buffer; an empty text still borrows kEmptyText.
  if (other.m_type == VT_BSTR)
    SetString(other.m_text, static_cast<int32_t>(other.m_length), true);
  else
    m_bits = other.m_bits;
}

// After Clear a text value is still VT_BSTR, empty; other types keep their type with zero bits.
void CValue::Clear() {
  if (m_type == VT_BSTR) {
    if (m_owned) CPoolAllocator::Free(const_cast<char*>(m_text));
    m_text = kEmptyText;
    m_length = 0;
    m_owned = 0;
  } else {
    m_bits = 0;
  }
}

void CValue::SetString(const char* text, int32_t length, bool copy) {
  // A null text makes the value empty (VT_EMPTY), not an empty text.
  if (text == nullptr) {
    m_type = VT_EMPTY;
    m_bits = 0;
    m_length = 0;
    m_owned = 0;
    return;
  }
  size_t size = length >= 0 ? static_cast<size_t>(length) : std::strlen(text);
  // m_length is 32 bits and the block needs size + 1 for the terminator.
  if (size > std::numeric_limits<uint32_t>::max() - 1)
    throw Win32::CException(L"CValue::SetString", L"Text is too long.");
  m_type = VT_BSTR;
  m_length = static_cast<uint32_t>(size);
  if (size == 0) {
    m_text = kEmptyText;
    m_owned = 0;
  } else if (copy) {
    // A copied text is terminated; a borrowed one stays the caller's, must outlive the value, and
    // need not end at m_length.
    char* block = AllocateText(size + 1);
    std::memcpy(block, text, size);
    block[size] = '\0';
    m_text = block;
    m_owned = 1;
  } else {
    m_text = text;
    m_owned = 0;
  }
}

const void* CValue::GetData() const {
  // VT_EMPTY still points at m_bits; VT_NULL alone has no data.
  if (m_type == VT_NULL) return nullptr;
  if (m_type == VT_BSTR) return m_text;
  return &m_bits;
}

size_t CValue::GetTypeSize(VARTYPE type, size_t stringLength) {
  switch (type) {
    case VT_I4:
    case VT_UI4:
      return 4;
    case VT_R8:
    case VT_DATE:
    case VT_I8:
    case VT_UI8:
      return 8;
    case VT_BSTR:
      // A text's size counts its terminator: ab takes 3.
      return stringLength + 1;
    default:
      return 0;
  }
}

void CValue::CreateStringPool() {
  std::lock_guard<std::mutex> guard(g_poolLock);
  if (g_pool != nullptr) return;
  g_pool = new CPoolAllocator;
  g_poolGeneration.fetch_add(1);
}

void CValue::DestroyStringPool() {
  CPoolAllocator* pool;
  {
    std::lock_guard<std::mutex> guard(g_poolLock);
    pool = g_pool;
    g_pool = nullptr;
    // The bump makes every other thread rebind on its next text; with g_pool null, that text makes
    // a fresh pool, and the rebinding drops its hold on this one.
    g_poolGeneration.fetch_add(1);
  }
  // This thread's kept blocks go back first, so an unused pool goes at once;
  // other threads give theirs back when they next make a text or end.
  if (t_pool == pool) {
    CPoolAllocator::BindThread(nullptr);
    t_pool = nullptr;
    t_poolGeneration = 0;
  }
  // Release deletes the pool now if nothing holds it, else when the last block or binding goes.
  CPoolAllocator::Release(pool);
}

// Conversions

int32_t CValue::ToInt32() const {
  switch (m_type) {
    case VT_BSTR:
      if (IsOneDigit(m_text, m_length)) return m_text[0] - '0';
      return Platform::ParseInt32(std::string_view(m_text, m_length));
    case VT_I4:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
      // Every integer type keeps its low 32 bits: an I8 of 4294967297 gives 1.
      return static_cast<int32_t>(static_cast<uint32_t>(m_bits));
    case VT_R8:
      return Truncate<int32_t>(std::bit_cast<double>(m_bits));
    default:
      return 0;
  }
}

uint32_t CValue::ToUInt32() const {
  switch (m_type) {
    case VT_BSTR:
      if (IsOneDigit(m_text, m_length)) return static_cast<uint32_t>(m_text[0] - '0');
      return Platform::ParseUInt32(std::string_view(m_text, m_length));
    case VT_I4:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
      return static_cast<uint32_t>(m_bits);
    case VT_R8:
      return Truncate<uint32_t>(std::bit_cast<double>(m_bits));
    default:
      return 0;
  }
}

int64_t CValue::ToInt64() const {
  switch (m_type) {
    case VT_BSTR:
      if (IsOneDigit(m_text, m_length)) return m_text[0] - '0';
      return Platform::ParseInt64(std::string_view(m_text, m_length));
    case VT_I4:
      return static_cast<int32_t>(static_cast<uint32_t>(m_bits));
    case VT_UI4:
      return static_cast<uint32_t>(m_bits);
    case VT_I8:
    case VT_UI8:
      // The bits are reinterpreted: a UI8 of 2^63 gives INT64_MIN.
      return static_cast<int64_t>(m_bits);
    case VT_R8:
      return Truncate<int64_t>(std::bit_cast<double>(m_bits));
    default:
      return 0;
  }
}

uint64_t CValue::ToUInt64() const {
  switch (m_type) {
    case VT_BSTR:
      if (IsOneDigit(m_text, m_length)) return static_cast<uint64_t>(m_text[0] - '0');
      return Platform::ParseUInt64(std::string_view(m_text, m_length));
    case VT_I4:
    case VT_UI4:
      // The 32-bit value zero-extends even for I4: -1 gives 4294967295, not 2^64 - 1.
      return static_cast<uint32_t>(m_bits);
    case VT_I8:
    case VT_UI8:
      return m_bits;
    case VT_R8:
      return Truncate<uint64_t>(std::bit_cast<double>(m_bits));
    default:
      return 0;
  }
}

double CValue::ToDouble() const {
  switch (m_type) {
    case VT_BSTR:
      if (m_length == 1 && m_text[0] == '0') return 0.0;
      return Platform::ParseDouble(std::string_view(m_text, m_length));
    case VT_I4:
      return static_cast<int32_t>(static_cast<uint32_t>(m_bits));
    case VT_UI4:
      return static_cast<uint32_t>(m_bits);
    case VT_I8:
      return static_cast<double>(static_cast<int64_t>(m_bits));
    case VT_UI8:
      return static_cast<double>(m_bits);
    case VT_R8:
    case VT_DATE:
      return std::bit_cast<double>(m_bits);
    default:
      return 0.0;
  }
}

// Text forms

int CValue::GetDoubleFormat(double value) {
  // Decimals shrink as the integer part grows, keeping 15 digits in all below 1e14: 123.456 gets
  // 6, 5e12 gets 2, and 1e14 or more gets none.
  const double m = std::fabs(value);
  if (m < 1e9) return 6;
  if (m < 1e10) return 5;
  if (m < 1e11) return 4;
  if (m < 1e12) return 3;
  if (m < 1e13) return 2;
  if (m < 1e14) return 1;
  return 0;
}

char* CValue::GetTextScratch() { return t_scratch; }

// A text value returns its own text and leaves buffer alone; other kinds are written into buffer,
// empty and null as an empty text.
const char* CValue::TextInto(char* buffer) const {
  switch (m_type) {
    case VT_BSTR:
      return m_text;
    case VT_I4:
      WriteText(buffer, Platform::FormatInt32(static_cast<int32_t>(static_cast<uint32_t>(m_bits))).c_str());
      break;
    case VT_UI4:
      WriteText(buffer, Platform::FormatUInt32(static_cast<uint32_t>(m_bits)).c_str());
      break;
    case VT_I8:
      WriteText(buffer, Platform::FormatInt64(static_cast<int64_t>(m_bits)).c_str());
      break;
    case VT_UI8:
      WriteText(buffer, Platform::FormatUInt64(m_bits).c_str());
      break;
    case VT_R8:
      DoubleText(buffer, std::bit_cast<double>(m_bits));
      break;
    case VT_DATE:
      DateText(buffer, std::bit_cast<double>(m_bits));
      break;
    default:
      buffer[0] = '\0';
      break;
  }
  return buffer;
}

// A number's or date's text lasts until the next text call on this thread overwrites the scratch.
const char* CValue::ToText() const { return TextInto(t_scratch); }

const char* CValue::ToGroupedText() const {
  switch (m_type) {
    case VT_I4:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_R8: {
      char* text = t_scratch;
      TextInto(text);
      // Thousands are grouped in place within kScratchHalf bytes; kMaxPlainText leaves room for
      // the separators.
      Platform::GroupThousands(text, std::strlen(text), kScratchHalf);
      return text;
    }
    default:
      return ToText();
  }
}

const char* CValue::ToLocaleText() const {
  // Only a double gets the user's separator: 2.5 becomes 2,5 where that separator is a comma.
  if (m_type != VT_R8) return ToText();
  char* text = t_scratch;
  TextInto(text);
  const char separator = UserDecimalSeparator();
  if (separator != '.') {
    for (char* p = text; *p != '\0'; ++p)
      if (*p == '.') *p = separator;
  }
  return text;
}

// Type change

bool CValue::ChangeType(VARTYPE type) {
  if (type == m_type) return true;
  switch (type) {
    case VT_I4:
      *this = CValue(ToInt32());
      return true;
    case VT_UI4:
      *this = CValue(ToUInt32());
      return true;
    case VT_I8:
      *this = CValue(ToInt64());
      return true;
    case VT_UI8:
      *this = CValue(ToUInt64());
      return true;
    case VT_R8:
      *this = CValue(ToDouble());
      return true;
    case VT_BSTR:
      *this = CValue(ToText());
      return true;
    case VT_EMPTY:
    case VT_NULL:
      *this = CValue();
      m_type = type;
      return true;
    case VT_DATE:
      if (m_type == VT_R8) {
        // A double's bits already are an OLE date; only the type changes.
        m_type = VT_DATE;
        return true;
      }
      if (m_type == VT_BSTR) {
        SYSTEMTIME time{};
        // The text is parsed before the reset, which frees it.
        ParseDateText(std::string_view(m_text, m_length), time);
        *this = CValue();
        m_type = VT_DATE;
        double date = 0.0;
        // A failed conversion leaves a VT_DATE with a default value's bits and answers false.
        if (!SystemTimeToVariantTime(&time, &date)) return false;
        m_bits = std::bit_cast<uint64_t>(date);
        return true;
      }
      // Any other source keeps its type, zeroed, and the answer is false: an I4 of 7 becomes an I4
      // of 0.
      Clear();
      return false;
    default:
      return false;
  }
}

// Comparison

bool CValue::operator==(const CValue& other) const {
  // Different types are never equal: I4 1 and I8 1 differ.
  if (m_type != other.m_type) return false;
  switch (m_type) {
    case VT_EMPTY:
    case VT_NULL:
      return true;
    case VT_I4:
    case VT_UI4:
      return static_cast<uint32_t>(m_bits) == static_cast<uint32_t>(other.m_bits);
    case VT_I8:
    case VT_UI8:
      return m_bits == other.m_bits;
    case VT_R8: {
      const double difference = std::bit_cast<double>(m_bits) - std::bit_cast<double>(other.m_bits);
      // Doubles within 1e-8 of each other count as equal, so 0.1 + 0.2 equals 0.3; NaN equals
      // nothing, not even itself.
      return difference > -1e-8 && difference < 1e-8;
    }
    case VT_DATE:
      return std::bit_cast<double>(m_bits) == std::bit_cast<double>(other.m_bits);
    case VT_BSTR:
      return std::strcmp(m_text, other.m_text) == 0;
    default:
      return false;
  }
}

bool CValue::operator<(const CValue& other) const {
  const VARTYPE a = m_type;
  const VARTYPE b = other.m_type;
  if (a == b) {
    switch (a) {
      case VT_BSTR:
        // strcmp orders bytes as unsigned, so Cyrillic letters 0xC0-0xFF sort after ASCII.
        return std::strcmp(m_text, other.m_text) < 0;
      case VT_I4:
        return static_cast<int32_t>(static_cast<uint32_t>(m_bits)) <
               static_cast<int32_t>(static_cast<uint32_t>(other.m_bits));
      case VT_UI4:
        return static_cast<uint32_t>(m_bits) < static_cast<uint32_t>(other.m_bits);
      case VT_R8:
      case VT_DATE:
        return DoubleLess(std::bit_cast<double>(m_bits), std::bit_cast<double>(other.m_bits));
      case VT_I8:
        return static_cast<int64_t>(m_bits) < static_cast<int64_t>(other.m_bits);
      case VT_UI8:
        return m_bits < other.m_bits;
      default:
        return false;
    }
  }
  if (a == VT_I4 && b == VT_UI4) {
    const auto left = static_cast<int32_t>(static_cast<uint32_t>(m_bits));
    // A negative I4 is below every UI4; otherwise both compare as unsigned: -1 < 5u is true, 5u <
    // -1 false.
    return left < 0 || static_cast<uint32_t>(left) < static_cast<uint32_t>(other.m_bits);
  }
  if (a == VT_UI4 && b == VT_I4) {
    const auto right = static_cast<int32_t>(static_cast<uint32_t>(other.m_bits));
    return right >= 0 && static_cast<uint32_t>(m_bits) < static_cast<uint32_t>(right);
  }
  if (a == VT_I8 && b == VT_UI8) {
    const auto left = static_cast<int64_t>(m_bits);
    // A non-negative I8 has the same bits as its unsigned value, so the bits compare directly.
    return left < 0 || m_bits < other.m_bits;
  }
  if (a == VT_UI8 && b == VT_I8) {
    const auto right = static_cast<int64_t>(other.m_bits);
    return right >= 0 && m_bits < other.m_bits;
  }
  // VT_EMPTY (0) and VT_NULL (1) sort before every other type, empty before null.
  if (a <= VT_NULL || b <= VT_NULL) {
    if (a <= VT_NULL && b <= VT_NULL) return a < b;
    return a <= VT_NULL;
  }
  // Other mixed types compare by text: I4 10 against R8 9.5 compares 10 with 9.5 and comes out
  // less. The left text goes to the second half so writing the right one into the first cannot
  // overwrite it.
  const char* left = a == VT_BSTR ? m_text : TextInto(t_scratch + kScratchHalf);
  const char* right = other.TextInto(t_scratch);
  return std::strcmp(left, right) < 0;
}

// Serialised form

size_t CValue::GetSerializedSize() const {
  // Empty and null are their 2-byte type alone; other kinds add a 4-byte size and the payload.
  if (m_type == VT_EMPTY || m_type == VT_NULL) return 2;
  return 6 + GetDataSize();
}

size_t CValue::Serialize(void* buffer, size_t capacity) const {
  const size_t total = GetSerializedSize();
  // A null or too small buffer gets nothing written and the answer is 0.
  if (buffer == nullptr || capacity < total) return 0;
  auto* out = static_cast<unsigned char*>(buffer);
  PutLittleEndian(out, m_type, 2);
  if (total == 2) return total;
  const size_t size = GetDataSize();
  PutLittleEndian(out + 2, size, 4);
  if (m_type == VT_BSTR) {
    // A referenced text may be part of a longer one: its zero is written, not copied.
    std::memcpy(out + 6, m_text, m_length);
    out[6 + m_length] = 0;
  } else
    PutLittleEndian(out + 6, m_bits, size);
  return total;
}

size_t CValue::Deserialize(const void* buffer, size_t size) {
  // Answers the bytes consumed, or 0 for malformed input with the value unchanged.
  if (buffer == nullptr || size < 2) return 0;
  const auto* in = static_cast<const unsigned char*>(buffer);
  const auto type = static_cast<VARTYPE>(GetLittleEndian(in, 2));
  if (type == VT_EMPTY || type == VT_NULL) {
    *this = CValue();
    m_type = type;
    return 2;
  }
  if (!IsKnown(type) || size < 6) return 0;
  const uint64_t payload = GetLittleEndian(in + 2, 4);
  // size is at least 6 here, so the subtraction cannot wrap; the payload must fit in what remains.
  if (payload > size - 6) return 0;
  if (type == VT_BSTR) {
    const char* text = reinterpret_cast<const char*>(in + 6);
    // The text must end within its announced size.
    if (payload == 0 || std::memchr(text, '\0', payload) == nullptr) return 0;
    *this = CValue(text, -1, true);
    return 6 + payload;
  }
  // A number's payload must be exactly its type's 4 or 8 bytes.
  if (payload != GetTypeSize(type, 0)) return 0;
  CValue value;
  value.m_type = type;
  value.m_bits = GetLittleEndian(in + 6, payload);
  *this = std::move(value);
  return 6 + payload;
}
