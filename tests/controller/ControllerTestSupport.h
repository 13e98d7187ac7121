#pragma once
// Small helpers for the controller tests: tables without a data source, rows
// of given fields, and a consumer that writes every call into a shared log.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controller/Consumer.h"
#include "foundation/Value.h"
#include "tabledb/Row.h"
#include "tabledb/Table.h"

namespace KvControllerTest {

using Log = std::vector<std::string>;

// A table that stores nothing: the consumers only need its name.
inline KvDb2::CTable NamedTable(const std::string& name) {
  return KvDb2::CTable(nullptr, name, -1, false);
}

// A row of `count` empty fields with the given fields set.
inline KvDb2::CRow MakeRow(size_t count, std::vector<std::pair<size_t, CValue>> fields) {
  KvDb2::CRow row(count);
  for (auto& [index, value] : fields) row.SetField(index, value);
  return row;
}

// Logs "<name> <call> <table> [key]"; `onUpdate` runs inside OnRowsChanged.
class CRecordingConsumer : public CConsumer {
 public:
  CRecordingConsumer(CConsumerRegistry* registry, std::string name, Log& log)
      : CConsumer(registry), m_name(std::move(name)), m_log(log) {}

  std::function<void()> onUpdate;

  void OnRowsChanged(KvDb2::CTable& table, const KvDb2::CRow& row, const KvDb2::CRow&,
                     bool updated) override {
    Add(std::string(updated ? "updated " : "inserted ") + table.GetName() + " " + Key(row));
    if (onUpdate) onUpdate();
  }
  void OnRowDeleted(KvDb2::CTable& table, const KvDb2::CRow& row) override {
    Add("deleted " + table.GetName() + " " + Key(row));
  }
  void OnTableCleared(KvDb2::CTable& table) override { Add("cleared " + table.GetName()); }
  void OnTableComplete(KvDb2::CTable& table) override { Add("complete " + table.GetName()); }
  void OnOnline() override { Add("online"); }
  void OnOffline() override { Add("offline"); }

 private:
  static std::string Key(const KvDb2::CRow& row) {
    return row.GetFieldCount() > 0 ? row.GetField(0).ToText() : "-";
  }
  void Add(const std::string& text) { m_log.push_back(m_name + " " + text); }

  std::string m_name;
  Log& m_log;
};

}  // namespace KvControllerTest
