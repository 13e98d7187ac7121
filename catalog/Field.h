#pragma once
// One field of a table's or transaction's structure: a copy of its acronym
// that may override any acronym attribute, plus its number in the structure.

#include "catalog/Acronym.h"

namespace KvMeta {

class CField : public CAcronym {
 public:
  // Copies every attribute of the acronym; the number is still to be read.
  explicit CField(const CAcronym& acronym) : CAcronym(acronym) {}
  ObjectKind GetKind() const override { return KindField; }

  int32_t GetNum() const { return m_num; }
  const std::string& GetBase() const { return m_base; }
  bool HasDefault() const { return m_hasDefault; }
  const std::string& GetDefault() const { return m_default; }

  // "name", the acronym attributes with "fieldtype" optional, "num"
  // (mandatory), "base" and "default". The id stays the acronym's.
  void LoadAttributes(std::string_view tag, const CAttributes& attributes) override;
  // The same but "num": the field takes the number given.
  void LoadNumbered(const CAttributes& attributes, int32_t num);

 private:
  void LoadFieldAttributes(const CAttributes& attributes, bool numGiven);

  int32_t m_num = -1;
  std::string m_base;
  bool m_hasDefault = false;
  std::string m_default;
};

}  // namespace KvMeta
