#pragma once
// The value of one table field: a tagged payload that converts itself to
// numbers and display text and orders itself for the sorted views. Texts are
// code page 1251 and live in the global string pool.

#include <cstddef>
#include <cstdint>

// Type tags, numbered like OLE variant types.
using VARTYPE = uint16_t;
constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_NULL = 1;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_R8 = 5;
constexpr VARTYPE VT_DATE = 7;  // OLE date: days since 30.12.1899
constexpr VARTYPE VT_BSTR = 8;  // text
constexpr VARTYPE VT_UI4 = 19;
constexpr VARTYPE VT_I8 = 20;
constexpr VARTYPE VT_UI8 = 21;

class CValue {
 public:
  // Size of each half of the per-thread text scratch; a value's text is at
  // most 63 characters, so grouped text fits as well.
  static constexpr size_t kScratchHalf = 128;

  CValue() = default;
  // Copies always own their text, whatever the source holds.
  CValue(const CValue& other);
  CValue(CValue&& other) noexcept;
  // A text value; see SetString. A null text gives an empty value.
  CValue(const char* text, int32_t length = -1, bool copy = true);
  CValue(int value);                 // tag 3
  CValue(unsigned int value);        // tag 19
  CValue(long value);                // tag 20 (64 bits here)
  CValue(unsigned long value);       // tag 21
  CValue(long long value);           // tag 20
  CValue(unsigned long long value);  // tag 21
  CValue(double value);              // tag 5
  // From raw bytes: tag 8 copies the text up to its zero (at most `size`
  // bytes); fixed-size tags need exactly their size; 0 and 1 take no bytes.
  // Any other tag or size throws Win32::CException.
  CValue(VARTYPE type, const void* data, size_t size);
  ~CValue();

  CValue& operator=(const CValue& other);
  CValue& operator=(CValue&& other) noexcept;

  // Frees an owned text and zeroes the payload; the tag stays. A cleared text
  // value holds the shared empty text.
  void Clear();
  // Text value: null text gives an empty value; a negative length means up to
  // the zero; copy true makes a pooled copy, false keeps the caller's pointer
  // (the caller keeps the text alive). Frees nothing: callers clear first.
  void SetString(const char* text, int32_t length, bool copy);

  VARTYPE GetType() const { return m_type; }
  bool IsEmpty() const { return m_type == VT_EMPTY; }
  bool IsNull() const { return m_type == VT_NULL; }
  bool HasValue() const { return m_type > VT_NULL; }

  // Null for tag 1, the text for tag 8, else the payload's address.
  const void* GetData() const;
  size_t GetDataSize() const { return GetTypeSize(m_type, m_length); }
  // 4 for tags 3 and 19, 8 for 5, 7, 20 and 21, length + 1 for 8, else 0.
  static size_t GetTypeSize(VARTYPE type, size_t stringLength);

  static void CreateStringPool();
  // Values that outlive the pool keep their texts; the pool goes when the
  // last of them is freed and no other thread still keeps free blocks of it
  // (a thread gives them back when it next makes a text, or ends).
  static void DestroyStringPool();

  // Text converts as the C runtime reads numbers (no "inf", "nan" or hex);
  // text and doubles saturate at the target width.
  int32_t ToInt32() const;
  uint32_t ToUInt32() const;
  int64_t ToInt64() const;
  uint64_t ToUInt64() const;
  double ToDouble() const;

  // The text of a text value itself; for every other tag a text in the
  // calling thread's scratch that stays valid until the next text call on
  // that thread. Callers that keep it copy it at once.
  const char* ToText() const;
  // Integers and doubles with ',' between groups of three digits.
  const char* ToGroupedText() const;
  // Doubles with the user's decimal separator.
  const char* ToLocaleText() const;

  // True when the value now has the new tag.
  bool ChangeType(VARTYPE type);

  bool operator==(const CValue& other) const;
  bool operator!=(const CValue& other) const { return !(*this == other); }
  // The fixed order of the sorted views: empty, null, then by value within a
  // tag; unrelated tags by their texts.
  bool operator<(const CValue& other) const;

  // Serialised form, little-endian: tag (2 bytes), then for tags with a
  // payload its size (4 bytes) and the payload (a text with its zero).
  size_t GetSerializedSize() const;
  // Bytes written, 0 when `capacity` is too small.
  size_t Serialize(void* buffer, size_t capacity) const;
  // Reads one value from `size` bytes; bytes consumed, 0 (value unchanged)
  // for a short buffer, an unknown tag or a size that does not match.
  size_t Deserialize(const void* buffer, size_t size);

  // Decimals of the fixed-point text of a double, by its magnitude.
  static int GetDoubleFormat(double value);
  // First half of the calling thread's text scratch.
  static char* GetTextScratch();

 private:
  void CopyFrom(const CValue& other);
  void Swap(CValue& other) noexcept;
  const char* TextInto(char* buffer) const;

  union {
    uint64_t m_bits = 0;   // numbers; a 32-bit integer in the low half
    const char* m_text;    // tag 8
  };
  uint32_t m_length = 0;   // text length in bytes, without the zero
  uint16_t m_owned = 0;    // text belongs to the string pool
  VARTYPE m_type = VT_EMPTY;
};
