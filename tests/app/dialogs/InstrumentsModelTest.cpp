// The all-instruments dialog's model: display lines, adding and removing.

#include "app/dialogs/InstrumentsModel.h"

#include <gtest/gtest.h>

namespace {

std::wstring MarketText(const std::wstring& code) { return code == L"EQBR" ? L"Акции" : code; }

std::vector<std::wstring> Lines(const CInstrumentsModel& model) {
  std::vector<std::wstring> lines;
  for (const auto& [line, triple] : model.GetLines()) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(InstrumentsModel, LinesAddAndRemove) {
  CInstrumentsModel model({{L"EQBR", {{L"SBER", L"Сбербанк"}, {L"SBERP", L"Сбербанк"}}}, {L"FUTS", {{L"RIH7", L"RTS"}}}},
                          MarketText);
  EXPECT_EQ(Lines(model), (std::vector<std::wstring>{L"FUTS:RTS", L"Акции:Сбербанк", L"Акции:Сбербанк"}));
  // The picker keys by the name and gives the short name; the list keys by the short name.
  model.Add({{L"EQBR", {{L"Газпром", L"GAZP"}, {L"Сбербанк", L"SBER"}}}});
  EXPECT_EQ(Lines(model), (std::vector<std::wstring>{L"FUTS:RTS", L"Акции:Газпром", L"Акции:Сбербанк", L"Акции:Сбербанк"}));
  model.Remove({0, 3, 17});
  const CInstrumentMap expected = {{L"EQBR", {{L"GAZP", L"Газпром"}, {L"SBER", L"Сбербанк"}}}};
  EXPECT_EQ(model.GetInstruments(), expected);
  model.Remove({});
  EXPECT_EQ(model.GetInstruments(), expected);
  EXPECT_EQ(model.GetPickerSelection(), (CInstrumentMap{{L"EQBR", {{L"Газпром", L"GAZP"}, {L"Сбербанк", L"SBER"}}}}));
}
