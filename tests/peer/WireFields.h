#pragma once
// The trading server's own reading and writing of frames: a frame is FS, the
// type, then fields each after one of GS, RS or US, and a closing FS.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace KvTest {

constexpr char kFS = 0x1C;
constexpr char kGS = 0x1D;
constexpr char kRS = 0x1E;
constexpr char kUS = 0x1F;

struct WireField {
  char separator;  // the byte before the field; FS for the type
  std::string text;
};

// The fields of one whole frame (FS ... FS); empty when it is not one.
std::vector<WireField> SplitFrame(const std::string& frame);
// The frame of these fields; the first field's separator is written as FS.
std::string JoinFields(const std::vector<WireField>& fields);

// A row message or a snapshot row: FS type GS table US key, then RS number US
// value for every field of the row in number order, FS.
using WireRow = std::map<int, std::string>;  // field number -> value
std::string RowFrame(int type, const std::string& table, const WireRow& row);
// FS "1" GS table US key FS and FS "4" GS table FS.
std::string DeleteRowFrame(const std::string& table, uint32_t key);
std::string ClearTableFrame(const std::string& table);
// FS "200" GS code, then GS and each text, FS.
std::string StatusTextFrame(const std::string& code, const std::vector<std::string>& texts);

}  // namespace KvTest
