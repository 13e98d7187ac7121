#pragma once
// What the trading server knows of its catalog: the markets, and the tables
// and transactions with their field numbers by acronym. Read from the catalog
// XML with Expat by the server itself; texts stay code page 1251 bytes.

#include <string>
#include <vector>

namespace KvTest {

struct CatalogField {
  std::string acronym;
  int number = -1;
};

struct CatalogTable {
  std::string name;
  int kind = 4;  // 4 table, 5 transaction
  int type = 0;
  bool addressed = false;
  std::vector<std::string> parents;
  std::vector<CatalogField> fields;

  int FieldNumber(const std::string& acronym) const;  // -1 when absent
  const CatalogField* FieldOfNumber(int number) const;
  bool HasParent(const std::string& market) const;
};

struct CatalogMarket {
  std::string code;
  std::string name;
};

class CCatalogModel {
 public:
  // An XML text that does not parse gives an empty model with no version.
  static CCatalogModel Parse(const std::string& xml);

  const std::string& GetVersion() const { return m_version; }
  const std::vector<CatalogMarket>& GetMarkets() const { return m_markets; }
  const std::vector<CatalogTable>& GetTables() const { return m_tables; }
  // Tables and transactions by name.
  const CatalogTable* Find(const std::string& name) const;
  // The first object of that kind and type under the market; null when none.
  const CatalogTable* FindOfMarket(const std::string& market, int kind, int type) const;

 private:
  friend struct CatalogModelBuilder;

  std::string m_version;
  std::vector<CatalogMarket> m_markets;
  std::vector<CatalogTable> m_tables;
};

}  // namespace KvTest
