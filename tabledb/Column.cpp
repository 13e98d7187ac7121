/*
 * Describes one table field and the rules about field types. Catalog field types map to value tags
 * through a fixed table, and only integer tags can key a row. A column holds its name, id, tag,
 * acronym, length, caption, dictionary and display hints. Generic code reads and writes those
 * fields by property number through GetProperty and SetProperty, which convert to and from CValue.
 */
#include "tabledb/Column.h"

#include <array>

namespace KvDb2 {

namespace {

constexpr std::array<uint16_t, 23> kTagByFieldType = {
    VT_NULL, VT_I4,   VT_BSTR, VT_NULL, VT_I4,   VT_I4,   VT_NULL, VT_I4,    // 0..7
    VT_I4,   VT_I4,   VT_UI4,  VT_R8,   VT_R8,   VT_R8,   VT_R8,   VT_BSTR,  // 8..15
    VT_DATE, VT_BSTR, VT_BSTR, VT_DATE, VT_BSTR, VT_NULL, VT_I8};           // 16..22

// Passes the text together with its explicit length, so the value is built from exactly the
// string's bytes.
CValue OwnedText(const std::string& text) {
  return CValue(text.c_str(), static_cast<int32_t>(text.size()), 1);
}

}  // namespace

uint16_t GetColumnTypeByFieldType(int32_t fieldType) {
  // Negative or too large types, such as -1 or 23, give VT_NULL instead of reading outside the
  // table.
  if (fieldType < 0 || fieldType >= static_cast<int32_t>(kTagByFieldType.size())) return VT_NULL;
  return kTagByFieldType[static_cast<size_t>(fieldType)];
}

// Only integer tags qualify; real, date and text columns cannot key a row.
bool IsKeyType(uint16_t type) { return type == VT_I4 || type == VT_UI4 || type == VT_I8 || type == VT_UI8; }

CColumn::CColumn(uint32_t id, std::string name, uint32_t type, std::string acronym,
                 uint32_t length, std::string caption, int32_t dictionary, bool visible,
                 uint32_t width, bool flag1008, bool flag1009)
    : m_name(std::move(name)),
      m_id(id),
      m_type(type),
      m_acronym(std::move(acronym)),
      m_length(length),
      m_caption(std::move(caption)),
      m_dictionary(dictionary),
      m_visible(visible),
      m_width(width),
      m_flag1008(flag1008),
      m_flag1009(flag1009) {
  // A column named PRICE with no caption shows as #PRICE.
  if (m_caption.empty()) m_caption = "#" + m_name;
}

// Boolean fields are returned as int32 0 or 1, text fields as text values, and unknown property
// numbers as an empty CValue.
CValue CColumn::GetProperty(uint32_t property) const {
  switch (property) {
    case kPropertyId: return CValue(m_id);
    case kPropertyType: return CValue(m_type);
    case kPropertyLength: return CValue(m_length);
    case kPropertyWidth: return CValue(m_width);
    case kPropertyCaption: return OwnedText(m_caption);
    case kPropertyAcronym: return OwnedText(m_acronym);
    case kPropertyDictionary: return CValue(m_dictionary);
    case kPropertyVisible: return CValue(static_cast<int32_t>(m_visible));
    case kPropertyFlag1008: return CValue(static_cast<int32_t>(m_flag1008));
    case kPropertyFlag1009: return CValue(static_cast<int32_t>(m_flag1009));
    default: return CValue();
  }
}

// Each field is set by converting the value to that field's own type. Unknown property numbers are
// ignored, so a set followed by a get round-trips only the listed properties.
void CColumn::SetProperty(uint32_t property, const CValue& value) {
  switch (property) {
    case kPropertyId: m_id = value.ToUInt32(); break;
    case kPropertyType: m_type = value.ToUInt32(); break;
    case kPropertyLength: m_length = value.ToUInt32(); break;
    case kPropertyWidth: m_width = value.ToUInt32(); break;
    case kPropertyCaption: m_caption = value.ToText(); break;
    case kPropertyAcronym: m_acronym = value.ToText(); break;
    case kPropertyDictionary: m_dictionary = value.ToInt32(); break;
    // Any nonzero integer sets the flag.
    case kPropertyVisible: m_visible = value.ToInt32() != 0; break;
    case kPropertyFlag1008: m_flag1008 = value.ToInt32() != 0; break;
    case kPropertyFlag1009: m_flag1009 = value.ToInt32() != 0; break;
    default: break;
  }
}

bool CColumn::operator==(const CColumn& other) const {
  // Comparing a column with itself returns at once; otherwise every field counts, caption and
  // flags included.
  if (this == &other) return true;
  return m_name == other.m_name && m_id == other.m_id && m_type == other.m_type &&
         m_acronym == other.m_acronym && m_length == other.m_length &&
         m_dictionary == other.m_dictionary && m_visible == other.m_visible &&
         m_width == other.m_width && m_caption == other.m_caption &&
         m_flag1008 == other.m_flag1008 && m_flag1009 == other.m_flag1009;
}

}  // namespace KvDb2
