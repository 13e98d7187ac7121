// The instrument picker's model: markets, selection modes, the result and OK.

#include "app/dialogs/InstrumentPickerModel.h"

#include <gtest/gtest.h>

namespace {

// A fixed source with two markets, each a display text and a code. Instruments come as key and
// name, and two equities share one name.
class CSource : public IInstrumentSource {
 public:
  void GetMarkets(CMarketList& markets) override {
    markets = {{L"Акции", L"EQBR"}, {L"Фьючерсы", L"FUTS"}};
  }
  // Any other market code leaves the list as it was.
  void GetInstruments(const std::wstring& market, CInstrumentList& instruments) override {
    if (market == L"EQBR") instruments = {{L"GAZP", L"Газпром"}, {L"SBER", L"Сбербанк"}, {L"SBERP", L"Сбербанк"}};
    if (market == L"FUTS") instruments = {{L"RIH7", L"RTS-3.17"}};
  }
};

// Collects each listed item's selection flag in list order.
std::vector<bool> Selected(const CInstrumentPickerModel& model) {
  std::vector<bool> selected;
  for (size_t i = 0; i < model.GetItems().size(); ++i) selected.push_back(model.IsSelected(i));
  return selected;
}

}  // namespace

TEST(InstrumentPickerModel, DefaultMarketAndInitialSelection) {
  CSource source;
  // The initial selection marks SBERP in EQBR, and the final true allows several selections.
  CInstrumentPickerModel model(source, {{L"EQBR", {{L"SBERP", L"Сбербанк"}}}}, true);
  EXPECT_EQ(model.GetMarketTexts(), (std::vector<std::wstring>{L"Акции", L"Фьючерсы"}));
  EXPECT_EQ(model.GetDefaultMarketIndex(), 0);
  ASSERT_TRUE(model.SelectMarket(L"Акции"));
  ASSERT_EQ(model.GetItems().size(), 3u);
  // Two instruments with one name stay apart by key.
  EXPECT_EQ(model.GetItems()[1].key, L"SBER");
  EXPECT_EQ(model.GetItems()[2].key, L"SBERP");
  EXPECT_EQ(Selected(model), (std::vector<bool>{false, false, true}));

  // Switching away and back restores the initial selection.
  model.SetSelected(0, true);
  // Leaving the market drops changes that were not accepted. On return, the extra selection of the
  // first item is gone and only SBERP is selected again.
  ASSERT_TRUE(model.SelectMarket(L"Фьючерсы"));
  EXPECT_EQ(Selected(model), (std::vector<bool>{false}));
  ASSERT_TRUE(model.SelectMarket(L"Акции"));
  EXPECT_EQ(Selected(model), (std::vector<bool>{false, false, true}));
  // An unknown market leaves the list.
  EXPECT_FALSE(model.SelectMarket(L"Нет"));
  EXPECT_EQ(model.GetItems().size(), 3u);
}

TEST(InstrumentPickerModel, SingleSelectKeepsOneAndOkNeedsOne) {
  CSource source;
  // Single-select with no initial selection: OK is refused until one item is selected.
  CInstrumentPickerModel model(source, {}, false);
  ASSERT_TRUE(model.SelectMarket(L"Акции"));
  EXPECT_FALSE(model.Accept());
  model.SetSelected(0, true);
  model.SetSelected(1, true);
  // Each new selection replaces the previous one, and SelectAll changes nothing in single-select
  // mode, so only SBER stays selected.
  model.SelectAll();
  EXPECT_EQ(Selected(model), (std::vector<bool>{false, true, false}));
  ASSERT_TRUE(model.Accept());
  EXPECT_EQ(model.GetResult(), (CInstrumentMap{{L"EQBR", {{L"SBER", L"Сбербанк"}}}}));
}

TEST(InstrumentPickerModel, MultiSelectAllKeepsOnlyTheCurrentMarket) {
  CSource source;
  // The initially chosen future does not survive SelectAll and Accept in another market.
  CInstrumentPickerModel model(source, {{L"FUTS", {{L"RIH7", L"RTS-3.17"}}}}, true);
  ASSERT_TRUE(model.SelectMarket(L"Акции"));
  model.SelectAll();
  ASSERT_TRUE(model.Accept());
  const CInstrumentMap expected = {
      {L"EQBR", {{L"GAZP", L"Газпром"}, {L"SBER", L"Сбербанк"}, {L"SBERP", L"Сбербанк"}}}};
  EXPECT_EQ(model.GetResult(), expected);
}
