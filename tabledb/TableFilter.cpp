/*
 * Values are turned into one stored form per column (a 64-bit integer for column 0, owned text for
 * every other column) both when they enter a set and when they leave it. Every acronym overload
 * first resolves its column through the table and throws on an unknown acronym. Matches walks the
 * entries in ascending column order and stops at the first column that decides the result.
 */
#include "tabledb/TableFilter.h"

#include "foundation/Exception.h"
#include "tabledb/Row.h"
#include "tabledb/Table.h"

namespace KvDb2 {

namespace {

const wchar_t kInvalidAcronym[] = L"Invalid acronym.";

// GetColumnIndex answers -1 for an unknown acronym, so each acronym overload throws rather than
// turning -1 into a huge unsigned column index.
uint32_t ColumnOf(const CTable& table, const std::string& acronym, const wchar_t* where) {
  const int32_t index = table.GetColumnIndex(acronym, -1);
  if (index < 0) throw Win32::CException(where, kInvalidAcronym);
  return static_cast<uint32_t>(index);
}

// Used wherever a text is kept in a set or handed back to a caller; Matches builds its look-up key
// with last argument 0 instead.
CValue OwnedText(const char* text) { return CValue(text, -1, 1); }

}  // namespace

// A value equal to a row field must end up in the same form Matches builds from that row, or the
// set look-up would never find it.
CValue CTableFilter::StoredForm(uint32_t column, const CValue& value) {
  if (column == 0) return CValue(value.ToInt64());
  return OwnedText(value.ToText());
}

// operator[] creates a missing entry with IsNot false; inserting a value already held leaves the
// set unchanged.
void CTableFilter::SetFilterValueByIndex(uint32_t column, const CValue& value) {
  m_entries[column].values.insert(StoredForm(column, value));
}

void CTableFilter::SetFilterValue(const CTable& table, const std::string& acronym,
                                  const CValue& value) {
  SetFilterValueByIndex(ColumnOf(table, acronym, L"KvDb2::CTableFilter::SetFilterValue"), value);
}

// Erasing is done on the stored form, so a value must be removed in a form that converts to the
// same key or text it was added with.
void CTableFilter::DelFilterValueByIndex(uint32_t column, const CValue& value) {
  auto it = m_entries.find(column);
  if (it != m_entries.end()) it->second.values.erase(StoredForm(column, value));
}

void CTableFilter::DelFilterValue(const CTable& table, const std::string& acronym,
                                  const CValue& value) {
  DelFilterValueByIndex(ColumnOf(table, acronym, L"KvDb2::CTableFilter::DelFilterValue"), value);
}

// With the entry gone, the column no longer takes part in Matches at all.
void CTableFilter::ClearFilterByIndex(uint32_t column) { m_entries.erase(column); }

void CTableFilter::ClearFilter(const CTable& table, const std::string& acronym) {
  ClearFilterByIndex(ColumnOf(table, acronym, L"KvDb2::CTableFilter::ClearFilter"));
}

bool CTableFilter::Get_IsNotByIndex(uint32_t column) const {
  auto it = m_entries.find(column);
  return it != m_entries.end() && it->second.IsNot;
}

bool CTableFilter::Get_IsNot(const CTable& table, const std::string& acronym) const {
  return Get_IsNotByIndex(ColumnOf(table, acronym, L"KvDb2::CTableFilter::Get_IsNot"));
}

void CTableFilter::Set_IsNotByIndex(uint32_t column, bool isNot) {
  auto it = m_entries.find(column);
  if (it != m_entries.end()) it->second.IsNot = isNot;
}

void CTableFilter::Set_IsNot(const CTable& table, const std::string& acronym, bool isNot) {
  Set_IsNotByIndex(ColumnOf(table, acronym, L"KvDb2::CTableFilter::Set_IsNot"), isNot);
}

// The vector is not cleared first, so the count returned includes anything it held before; key
// values come back as text too.
size_t CTableFilter::GetFilterValues(uint32_t column, std::vector<CValue>& values) const {
  auto it = m_entries.find(column);
  if (it != m_entries.end()) {
    for (const CValue& value : it->second.values) values.push_back(OwnedText(value.ToText()));
  }
  return values.size();
}

// m_entries is replaced only after every value has been converted, so a throwing conversion leaves
// the old filter intact.
void CTableFilter::SetValueMap(const ValueMap& entries) {
  // Values from outside may carry any tag; stored forms keep each set ordered.
  ValueMap normalised;
  for (const auto& [column, entry] : entries) {
    CFilterEntry& target = normalised[column];
    target.IsNot = entry.IsNot;
    for (const CValue& value : entry.values) target.values.insert(StoredForm(column, value));
  }
  m_entries = std::move(normalised);
}

bool CTableFilter::Matches(const CRow& row) const {
  for (const auto& [column, entry] : m_entries) {
    bool found = false;
    if (column == 0) {
      // A row without field 0 has no key, and no key value matches it.
      if (row.GetFieldCount() > 0)
        found = entry.values.count(CValue(row.GetField(0).ToInt64())) != 0;
    } else {
      // A row too short for the column reads as empty text there.
      const char* text = column < row.GetFieldCount() ? row.GetField(column).ToText() : "";
      // A borrowed text is enough for the look-up; nothing keeps it.
      found = entry.values.count(CValue(text, -1, 0)) != 0;
    }
    // An entry passes when found and IsNot differ; an empty set with IsNot true therefore passes
    // every row.
    const bool passes = found != entry.IsNot;
    if (m_mode && passes) return true;
    if (!m_mode && !passes) return false;
  }
  // After the loop, all-of mode has seen no failing column and answers true; any-of mode has seen
  // no passing column and answers false. An empty filter accepts every row in all-of mode and none
  // in any-of mode.
  return !m_mode;
}

}  // namespace KvDb2
