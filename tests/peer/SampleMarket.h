#pragma once
// The sample market the trading server starts with: instruments of the two
// markets of the sample catalog, the user's clients and accounts, positions,
// limits and a few orders. Texts are code page 1251 bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace KvTest {

struct SampleInstrument {
  std::string market;  // TRADEBOARD
  std::string code;    // I_SHORTNAME: the instrument key of quotes and orders
  std::string name;    // I_NAME: the name the order book, trades and chart rows carry
  double price;        // last price at the start
  double step;         // I_MINSTEP
  uint32_t lot;
  double yield;        // I_DOHODN of its order book; 0 when the market has none
};

struct SampleClient {
  uint32_t number;  // I_CLIENT_NAME
  std::string fullName;
  bool isUser;  // its I_CLIENT_LOGIN is the logged-in user's name
};

struct SampleAccount {
  uint32_t client;
  std::string market;
  std::string account;
  std::string brokerRef;
  std::string name;
};

struct SamplePosition {
  std::string account;
  std::string code;  // instrument
  int32_t openBalance;
  int32_t currentBalance;
  double price;
  double varMargin;
  bool closed;  // I_CREATE_OR_OPEN 1
};

struct SampleLimit {
  std::string account;
  double limit;
  double used;
  double varMargin;
};

struct SampleOrder {
  uint32_t number;
  std::string account;
  std::string code;
  bool buy;
  double price;
  uint32_t quantity;
  uint32_t remainder;
  uint32_t state;  // I_ORDER_CONDITION
};

struct SampleMarket {
  std::vector<SampleInstrument> instruments;
  std::vector<SampleClient> clients;
  std::vector<SampleAccount> accounts;
  std::vector<SamplePosition> positions;
  std::vector<SampleLimit> limits;
  std::vector<SampleOrder> orders;
  // The codes the special market's request is answered with.
  std::vector<std::string> specialCodes;
};

const SampleMarket& GetSampleMarket();

}  // namespace KvTest
