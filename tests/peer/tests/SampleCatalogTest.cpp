#include "tests/peer/SampleCatalog.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalog/Catalog.h"
#include "catalog/TableDef.h"
#include "foundation/Exception.h"
#include "tests/peer/CatalogModel.h"

namespace {

using KvMeta::CCatalog;
using KvMeta::CTableDef;

std::string Narrow(const wchar_t* text) { return std::string(text, text + std::wcslen(text)); }

// The sample catalog as the terminal loads it; a failure names its where and what.
class SampleCatalog : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string xml = KvTest::SampleCatalogXml();
    try {
      m_catalog.LoadFile(xml.data(), xml.size());
    } catch (const Win32::CException& e) {
      FAIL() << Narrow(e.GetWhere()) << ": " << Narrow(e.GetWhat());
    }
  }

  const CTableDef* Table(const char* market, int32_t type, int kind = KvMeta::KindTable) const {
    std::vector<const KvMeta::CCatalogObject*> found;
    m_catalog.GetObjects(kind, type, market, found);
    return found.size() == 1 ? static_cast<const CTableDef*>(found[0]) : nullptr;
  }

  static int Num(const CTableDef& table, const char* acronym) {
    const KvMeta::CField* field = table.GetStructure().FindField(acronym);
    return field == nullptr ? -1 : field->GetNum();
  }

  CCatalog m_catalog;
};

TEST_F(SampleCatalog, LoadsChecksAndRanksAlsoUnderTheStrictStructureCheck) {
  EXPECT_EQ(m_catalog.GetVersion(), "261212.01");
  EXPECT_EQ(m_catalog.GetRankedObjects().size(), 22u);
  // The controller loads with the strict check off; the sample passes either way.
  CCatalog lenient;
  lenient.SetStrictCheck(false);
  const std::string xml = KvTest::SampleCatalogXml();
  EXPECT_NO_THROW(lenient.LoadFile(xml.data(), xml.size()));
}

TEST_F(SampleCatalog, EachMarketHasOneTableOfEveryKindTheViewsLookUp) {
  // quotes, market trades, order book, instruments, history, orders, own
  // trades, stop-losses, take-profits; then the plain and the withdrawal orders.
  for (const char* market : {"EQBR", "FUTS"}) {
    for (int32_t type : {1, 2, 3, 4, 7, 11, 12, 14, 15}) EXPECT_NE(Table(market, type), nullptr) << market << " " << type;
    for (int32_t type : {1, 2}) EXPECT_NE(Table(market, type, KvMeta::KindTransaction), nullptr) << market << " " << type;
  }
  for (int32_t type : {10, 16, 17, 18}) EXPECT_NE(Table(nullptr, type), nullptr) << type;
  EXPECT_NE(m_catalog.FindObject("USERS", KvMeta::KindTable), nullptr);
  EXPECT_NE(m_catalog.FindObject("CLIENTS", KvMeta::KindTable), nullptr);
  for (const char* dictionary : {"markets", "DIRECTION", "ORDER_CONDITION", "CLIENT_NAMES", "ACCOUNT_NAMES"})
    EXPECT_NE(m_catalog.FindObject(dictionary, KvMeta::KindDictionary), nullptr) << dictionary;
  EXPECT_EQ(Table("FEV", 4), nullptr);  // the special market's instruments come by message 224
}

TEST_F(SampleCatalog, InstrumentTextsSitWhereTheirReadersLookForThem) {
  for (const char* market : {"EQBR", "FUTS"}) {
    // Quotes are asked for by the instrument key in field 1; the order book
    // and the market trades are asked for, and matched, by I_NAME in field 1.
    EXPECT_EQ(Num(*Table(market, 1), "I_SHORTNAME"), 1) << market;
    EXPECT_EQ(Num(*Table(market, 2), "I_NAME"), 1) << market;
    EXPECT_EQ(Num(*Table(market, 3), "I_NAME"), 1) << market;
    // History queries name the instrument by I_SHORTNAME when the table has
    // one, and the order book and chart send I_NAME.
    EXPECT_EQ(Num(*Table(market, 3), "I_SHORTNAME"), -1) << market;
    EXPECT_EQ(Num(*Table(market, 7), "I_SHORTNAME"), -1) << market;
    EXPECT_GE(Num(*Table(market, 4), "I_NAME"), 0) << market;
    EXPECT_GE(Num(*Table(market, 4), "I_SHORTNAME"), 0) << market;
    // The book's price and volume are the fields its history reply carries.
    EXPECT_EQ(Num(*Table(market, 3), "I_LAST"), -1) << market;
    EXPECT_EQ(Num(*Table(market, 3), "I_VOLLOT"), -1) << market;
  }
  EXPECT_GE(Num(*Table("EQBR", 3), "I_DOHODN"), 0);
  EXPECT_EQ(Num(*Table("FUTS", 3), "I_DOHODN"), -1);
}

TEST_F(SampleCatalog, UserTablesAreAddressedAndRankFirst) {
  for (const char* name : {"ORDERS_EQBR", "TRADES_FUTS", "STOPLOSS_EQBR", "PORTFOLIO", "MARGIN", "USERS", "CLIENTS"})
    EXPECT_TRUE(static_cast<const CTableDef*>(m_catalog.FindObject(name, KvMeta::KindTable))->IsAddressed()) << name;
  EXPECT_FALSE(Table("EQBR", 4)->IsAddressed());
  const auto& ranked = m_catalog.GetRankedObjects();
  auto rank = [&](const char* name) {
    for (size_t i = 0; i < ranked.size(); ++i)
      if (ranked[i]->GetId() == name) return static_cast<int>(i);
    return -1;
  };
  // The client names' table comes first, before every table linked to them.
  EXPECT_EQ(rank("CLIENTS"), 0);
  EXPECT_LT(rank("CLIENTS"), rank("USERS"));
  EXPECT_LT(rank("MARGIN"), rank("SECURITIES_EQBR"));  // addressed first
}

TEST_F(SampleCatalog, TheServersOwnReadingAgreesWithTheCatalogLayer) {
  const KvTest::CCatalogModel model = KvTest::CCatalogModel::Parse(KvTest::SampleCatalogXml());
  EXPECT_EQ(model.GetVersion(), m_catalog.GetVersion());
  ASSERT_EQ(model.GetTables().size(), 26u);
  for (const KvTest::CatalogTable& table : model.GetTables()) {
    const auto* def = static_cast<const CTableDef*>(m_catalog.FindObject(table.name, table.kind));
    ASSERT_NE(def, nullptr) << table.name;
    EXPECT_EQ(def->GetType(), table.type) << table.name;
    EXPECT_EQ(def->IsAddressed(), table.addressed) << table.name;
    ASSERT_EQ(def->GetStructure().GetFieldCount(), static_cast<int>(table.fields.size())) << table.name;
    for (const KvTest::CatalogField& field : table.fields) EXPECT_EQ(Num(*def, field.acronym.c_str()), field.number);
  }
  ASSERT_EQ(model.GetMarkets().size(), 3u);
  EXPECT_EQ(model.GetMarkets()[0].code, "EQBR");
  EXPECT_EQ(model.GetMarkets()[0].name, "\xC0\xEA\xF6\xE8\xE8");  // Акции, code page 1251
}

TEST(CatalogModel, TextThatIsNoXmlGivesAnEmptyModel) {
  const KvTest::CCatalogModel model = KvTest::CCatalogModel::Parse("<catalog ver=\"1\"><tables>");
  EXPECT_TRUE(model.GetTables().empty());
  EXPECT_EQ(model.GetVersion(), "");
}

}  // namespace
