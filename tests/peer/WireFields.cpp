/*
 * Builds and splits the server's frames. SplitFrame cuts one whole FS...FS frame into fields, each
 * tagged with the separator before it, and JoinFields writes such fields back. The row, delete,
 * clear and status builders write the fixed layouts the server sends to the client.
 */
#include "tests/peer/WireFields.h"

namespace KvTest {

std::vector<WireField> SplitFrame(const std::string& frame) {
  std::vector<WireField> fields;
  // Input shorter than two bytes, or not opened and closed by FS, gives no fields, and callers
  // take that to mean it is not a frame.
  if (frame.size() < 2 || frame.front() != kFS || frame.back() != kFS) return fields;
  WireField current{kFS, std::string()};
  for (size_t i = 1; i + 1 < frame.size(); ++i) {
    const char c = frame[i];
    // Each GS, RS or US closes the current field and opens one tagged with that byte; the first
    // field, the type, keeps FS as its tag.
    if (c == kGS || c == kRS || c == kUS) {
      fields.push_back(std::move(current));
      current = WireField{c, std::string()};
    } else if (c == kFS) {
      // An FS inside the frame makes the whole input invalid, so frames that were read together
      // must be split before this call.
      return {};
    } else {
      current.text += c;
    }
  }
  fields.push_back(std::move(current));
  return fields;
}

std::string JoinFields(const std::vector<WireField>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    out += i == 0 ? kFS : fields[i].separator;
    out += fields[i].text;
  }
  return out + kFS;
}

std::string RowFrame(int type, const std::string& table, const WireRow& row) {
  std::string out(1, kFS);
  out += std::to_string(type);
  out += kGS;
  out += table;
  out += kUS;
  const auto key = row.find(0);
  if (key != row.end()) out += key->second;
  // The key after US is field 0's value, and field 0 is written again among the pairs because the
  // map holds it. For example, {0:"9",1:"A"} with type 2 and table T gives FS 2 GS T US 9 RS 0 US
  // 9 RS 1 US A FS.
  for (const auto& [number, value] : row) out += kRS + std::to_string(number) + kUS + value;
  return out + kFS;
}

std::string DeleteRowFrame(const std::string& table, uint32_t key) {
  return std::string{kFS} + "1" + kGS + table + kUS + std::to_string(key) + kFS;
}

std::string ClearTableFrame(const std::string& table) { return std::string{kFS} + "4" + kGS + table + kFS; }

std::string StatusTextFrame(const std::string& code, const std::vector<std::string>& texts) {
  std::string out = std::string{kFS} + "200" + kGS + code;
  for (const std::string& text : texts) out += kGS + text;
  return out + kFS;
}

}  // namespace KvTest
