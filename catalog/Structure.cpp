/*
 * Holds a structure's fields and checks them once all are added. AddField appends a field and
 * empties the number index, and SortFields orders and validates the fields, then rebuilds that
 * index for GetFieldIndexByNum to binary-search. Between an AddField and the next SortFields that
 * completes, every look-up by number returns -1, and a SortFields that throws leaves it that way.
 */
#include "catalog/Structure.h"

#include <algorithm>
#include <cstring>

#include "foundation/Exception.h"

namespace KvMeta {

namespace {
const char kPlaceholderAcronym[] = "I_NONE";

[[noreturn]] void Fail(const wchar_t* message) {
  throw Win32::CException(L"KvMeta::CStructure::SortFields", message);
}
}  // namespace

CStructure::CStructure() { m_fields.reserve(16); }

CStructure::~CStructure() = default;

const CField* CStructure::FindField(std::string_view id) const {
  for (const auto& field : m_fields)
    if (field->GetId() == id) return field.get();
  return nullptr;
}

int CStructure::GetFieldIndexByNum(int32_t num) const {
  const auto it = std::lower_bound(m_nums.begin(), m_nums.end(), num);
  if (it == m_nums.end() || *it != num) return -1;
  return static_cast<int>(it - m_nums.begin());
}

void CStructure::AddField(std::unique_ptr<CField> field) {
  m_nums.clear();
  m_fields.push_back(std::move(field));
}

void CStructure::SortFields(bool strict) {
  m_nums.clear();
  if (m_fields.empty()) return;

  // This sort by acronym only brings equal acronyms together for the duplicate check; the sort by
  // number below sets the final order.
  std::sort(m_fields.begin(), m_fields.end(), [](const auto& a, const auto& b) {
    return std::strcmp(a->GetId().c_str(), b->GetId().c_str()) < 0;
  });
  const CField* previous = nullptr;
  for (const auto& field : m_fields) {
    // The I_NONE fields sort next to each other and are skipped, so previous stays on the field
    // before them and any number of I_NONE fields pass.
    if (field->GetId() == kPlaceholderAcronym) continue;
    if (previous != nullptr && previous->GetId() == field->GetId())
      Fail(L"field acronyms in structure should be different (or I_NONE)");
    previous = field.get();
  }

  std::sort(m_fields.begin(), m_fields.end(),
            [](const auto& a, const auto& b) { return a->GetNum() < b->GetNum(); });
  // The numbers are ascending here, so only the first needs the sign check.
  if (m_fields.front()->GetNum() < 0) Fail(L"field numbers in structure should be >= 0");
  for (size_t i = 1; i < m_fields.size(); ++i)
    if (m_fields[i]->GetNum() == m_fields[i - 1]->GetNum())
      Fail(L"field numbers in structure should be different");

  if (strict) {
    // Distinct ascending numbers that start at 0 and end at n-1 are exactly 0..n-1: for three
    // fields, 0,1,2 passes and 0,1,3 fails.
    if (m_fields.front()->GetNum() != 0 ||
        m_fields.back()->GetNum() != static_cast<int32_t>(m_fields.size()) - 1)
      Fail(L"field numbers in structure are invalid");
    const int32_t keyType = m_fields.front()->GetFieldType();
    if (keyType != kFieldTypeULong && keyType != kFieldTypeInt64)
      Fail(L"field 0 must be unsigned long (fieldtype=9)");
  }

  m_nums.reserve(m_fields.size());
  for (const auto& field : m_fields) m_nums.push_back(field->GetNum());
}

}  // namespace KvMeta
