/*
 * Builds the sample market once, on the first call, as a function-local static, so every caller
 * gets a reference to the same read-only object. The aggregate lists, in member order:
 * instruments, clients, accounts, positions, limits, orders and the special market's codes.
 * Positions, limits and orders refer to account strings and instrument codes listed above them.
 * The trading server skips a position or order whose code names no instrument. C++ initialises the
 * static only once, even when first calls come at the same time from several threads.
 */
#include "tests/peer/SampleMarket.h"

namespace KvTest {

const SampleMarket& GetSampleMarket() {
  // Each inner brace follows its struct's member order; for instruments that is market, code,
  // name, price, step, lot, yield, so SU26238 starts at 60.155 with step 0.001.
  static const SampleMarket market{
      {
          {"EQBR", "SBER", "\xD1\xE1\xE5\xF0\xE1\xE0\xED\xEA", 250.15, 0.01, 10, 0.0},  // Сбербанк
          {"EQBR", "GAZP", "\xC3\xE0\xE7\xEF\xF0\xEE\xEC", 160.5, 0.01, 10, 0.0},       // Газпром
          {"EQBR", "LKOH", "\xCB\xF3\xEA\xEE\xE9\xEB", 6500.0, 0.5, 1, 0.0},            // Лукойл
          {"EQBR", "SU26238", "\xCE\xD4\xC7 26238", 60.155, 0.001, 1, 13.85},           // ОФЗ 26238
          {"FUTS", "RIZ6", "\xD0\xD2\xD1-12.26", 110000.0, 10.0, 1, 0.0},               // РТС-12.26
          {"FUTS", "SiZ6", "Si-12.26", 92000.0, 1.0, 1, 0.0},
      },
      {
          {1001, "\xC8\xE2\xE0\xED\xEE\xE2 \xC8\xE2\xE0\xED \xC8\xE2\xE0\xED\xEE\xE2\xE8\xF7", true},  // Иванов Иван Иванович
          {1002, "\xCE\xCE\xCE \xD0\xEE\xEC\xE0\xF8\xEA\xE0", false},                                  // ООО Ромашка
      },
      {
          {1001, "EQBR", "L01-00000F00", "IVANOV", "\xCE\xF1\xED\xEE\xE2\xED\xEE\xE9 \xF1\xF7\xE5\xF2"},  // Основной счет
          {1001, "FUTS", "SPBFUT00001", "IVANOV-F", "\xD1\xF0\xEE\xF7\xED\xFB\xE9 \xF1\xF7\xE5\xF2"},     // Срочный счет
          {1002, "EQBR", "L01-00000F01", "ROMASHKA", "\xD1\xF7\xE5\xF2 \xD0\xEE\xEC\xE0\xF8\xEA\xE8"},  // Счет Ромашки
      },
      {
          {"L01-00000F00", "SBER", 100, 100, 245.5, 0.0, false},
          {"L01-00000F00", "GAZP", 0, -20, 161.2, 0.0, false},
          {"SPBFUT00001", "RIZ6", 2, 0, 109500.0, -1250.5, true},
      },
      {
          {"SPBFUT00001", 1000000.0, 250000.0, -1250.5},
      },
      {
          {101, "L01-00000F00", "SBER", true, 249.5, 10, 10, 13},
          {102, "L01-00000F00", "GAZP", false, 161.0, 5, 0, 14},
      },
      {"SBER", "LKOH", "RIZ6"},
  };
  return market;
}

}  // namespace KvTest
