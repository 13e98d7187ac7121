#pragma once
// An acronym is a kind of field: its value type and how it is shown. Every
// field of a table structure starts as a copy of one.

#include "catalog/CatalogObject.h"

namespace KvMeta {

// The value type codes the catalog itself relies on.
constexpr int32_t kFieldTypeText = 2;
constexpr int32_t kFieldTypeULong = 9;
constexpr int32_t kFieldTypeDate = 16;
constexpr int32_t kFieldTypeInt64 = 22;

class CAcronym : public CCatalogObject {
 public:
  CAcronym() : CCatalogObject(-1) {}
  ObjectKind GetKind() const override { return KindAcronym; }

  int32_t GetFieldType() const { return m_fieldType; }
  bool IsVisible() const { return m_visible != 0; }
  int32_t GetLength() const { return m_length; }
  int32_t GetDecType() const { return m_decType; }
  int32_t GetCalcType() const { return m_calcType; }
  const std::string& GetLinked() const { return m_linked; }
  const std::string& GetTitle() const { return m_title; }
  bool IsSortable() const { return m_sort != 0; }
  bool IsFilterable() const { return m_filter != 0; }

  // The column width in characters: the given one, else worked out from the
  // type (texts at most 12, dates 10, anything else 0).
  int32_t GetViewWidth() const;

  // The base attributes, then the acronym's with "fieldtype" mandatory.
  void Load(std::string_view tag, const CAttributes& attributes);
  // The same as Load.
  void LoadAttributes(std::string_view tag, const CAttributes& attributes) override { Load(tag, attributes); }

  // The acronym's own attributes; "type" is refused, it means something else.
  void LoadAttributes(const CAttributes& attributes, bool fieldTypeMandatory);

 protected:
  int32_t m_fieldType = 0;
  int32_t m_visible = 0;
  int32_t m_length = 0;
  int32_t m_decType = 3;
  int32_t m_calcType = 0;
  std::string m_linked;
  int32_t m_viewWidth = 0;
  std::string m_title;
  int32_t m_sort = 0;
  int32_t m_filter = 0;
};

}  // namespace KvMeta
