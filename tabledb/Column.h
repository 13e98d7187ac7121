#pragma once
// One field of a table: where it sits in the row, the value tag it carries,
// its acronym and the hints the views use to show it.

#include <cstdint>
#include <string>

#include "foundation/Value.h"

namespace KvDb2 {

// The value tag that values of a catalog field type carry; a type outside
// the table gives null.
uint16_t GetColumnTypeByFieldType(int32_t fieldType);

// Tags that can key a stored row.
bool IsKeyType(uint16_t type);

class CColumn {
 public:
  // Property numbers through which the fields are read and written.
  enum : uint32_t {
    kPropertyId = 1000,
    kPropertyType = 1001,
    kPropertyCaption = 1002,
    kPropertyAcronym = 1003,
    kPropertyLength = 1004,
    kPropertyDictionary = 1005,
    kPropertyVisible = 1006,
    kPropertyWidth = 1007,
    kPropertyFlag1008 = 1008,
    kPropertyFlag1009 = 1009,
  };

  // An empty caption becomes "#" followed by the name.
  CColumn(uint32_t id, std::string name, uint32_t type, std::string acronym, uint32_t length,
          std::string caption, int32_t dictionary, bool visible, uint32_t width, bool flag1008,
          bool flag1009);

  CValue GetProperty(uint32_t property) const;
  void SetProperty(uint32_t property, const CValue& value);

  bool operator==(const CColumn& other) const;

  const std::string& GetName() const { return m_name; }
  uint32_t GetId() const { return m_id; }
  uint32_t GetType() const { return m_type; }
  const std::string& GetAcronym() const { return m_acronym; }
  uint32_t GetLength() const { return m_length; }
  const std::string& GetCaption() const { return m_caption; }
  int32_t GetDictionary() const { return m_dictionary; }
  bool IsVisible() const { return m_visible; }
  uint32_t GetWidth() const { return m_width; }
  bool GetFlag1008() const { return m_flag1008; }
  bool GetFlag1009() const { return m_flag1009; }

 private:
  std::string m_name;
  uint32_t m_id;
  uint32_t m_type;
  std::string m_acronym;
  uint32_t m_length;
  std::string m_caption;
  int32_t m_dictionary;
  bool m_visible;
  uint32_t m_width;
  bool m_flag1008;
  bool m_flag1009;
};

}  // namespace KvDb2
