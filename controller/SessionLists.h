#pragma once
// The lists the order entry and the instrument dialogs choose from: the
// user's clients, a client's accounts on a trading board, the markets and a
// market's instruments, as the controller reads them from the server tables.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One row of "USERS": an account of a client on a trading board.
class CAccountRecord {
 public:
  virtual ~CAccountRecord() = default;

  uint32_t m_rid = 0;        // "I_RID"
  uint32_t m_client = 0;     // "I_CLIENT_NAME"
  std::wstring m_board;      // "TRADEBOARD"
  std::wstring m_account;    // "I_ACCOUNT"
  std::wstring m_brokerRef;  // "I_BROKERREF"
};

// Client full name -> client number.
using CClientList = std::map<std::wstring, uint32_t>;
using CAccountList = std::vector<CAccountRecord>;
// "I_NAME" -> "I_SHORTNAME".
using CInstrumentList = std::map<std::wstring, std::wstring>;
// Market display name -> market code.
using CMarketList = std::map<std::wstring, std::wstring>;

// An account combo's item: the account, this separator, the broker reference.
constexpr const wchar_t* kAccountSeparator = L"  -  ";

// The inverse of the account combo's item text: false for an empty text; a
// text without the separator is all account.
bool SplitAccountText(const std::wstring& text, std::wstring& account, std::wstring& brokerRef);
