#pragma once
// Stand-ins for the view tests: a screen that writes every call it hears as
// "ins 1 9" (what, display position, key of the base row), and a lookup
// provider answering from a map that a test may change.

#include <map>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "tabledb/LookupProvider.h"
#include "tabledb/RepresentationListener.h"
#include "tabledb/Row.h"
#include "tabledb/Table.h"

namespace KvDb2Test {

class CScreenLog : public KvDb2::CRepresentationListener {
 public:
  void OnRowInserted(int32_t position, const KvDb2::CRow* row, KvDb2::CTable* table) override {
    Add("ins", position, row, table);
  }
  void OnRowUpdated(int32_t position, const KvDb2::CRow* row, KvDb2::CTable* table) override {
    Add("upd", position, row, table);
  }
  void OnRowDeleted(int32_t position, const KvDb2::CRow* row, KvDb2::CTable* table) override {
    Add("del", position, row, table);
  }
  void OnRefreshed(KvDb2::CTable* table) override { calls.push_back("refreshed " + table->GetName()); }
  void OnCleared(KvDb2::CTable* table) override { calls.push_back("cleared " + table->GetName()); }
  void OnConnected() override { calls.push_back("connected"); }
  void OnDisconnected() override { calls.push_back("disconnected"); }

  // The calls heard so far, and forgets them.
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(calls);
    return taken;
  }

  // With a table name in each entry, for views over several tables.
  bool withTable = false;
  std::vector<std::string> calls;

 private:
  void Add(const char* what, int32_t position, const KvDb2::CRow* row, KvDb2::CTable* table) {
    std::string entry = std::string(what) + " " + std::to_string(position) + " " +
                        (row ? row->GetField(0).ToText() : "-");
    if (withTable && table) entry += " " + table->GetName();
    calls.push_back(entry);
  }
};

// Dictionary 1 only: codes to texts and back, from `texts`.
class CMapLookup : public KvDb2::CLookupProvider {
 public:
  bool GetLookupText(int32_t dictionary, CValue& value) override {
    if (dictionary != 1) return false;
    auto it = texts.find(value.ToInt32());
    if (it == texts.end()) return false;
    value = CValue(it->second.c_str());
    return true;
  }
  bool GetLookupKey(int32_t dictionary, CValue& value) override {
    if (dictionary != 1) return false;
    for (const auto& [code, text] : texts) {
      if (text == value.ToText()) {
        value = CValue(code);
        return true;
      }
    }
    return false;
  }

  std::map<int, std::string> texts;
};

}  // namespace KvDb2Test
