#include "controller/KeyedSubscriptions.h"

CSubscriptionEntry::CSubscriptionEntry(CKeyedSubscriptions* owner, CBookKey key) : m_owner(owner), m_key(std::move(key)) {}
CSubscriptionEntry::~CSubscriptionEntry() = default;
size_t CSubscriptionEntry::CopyRows(std::vector<COrderBookEntry>& out) const { out.clear(); return 0; }

CKeyedSubscriptions::CKeyedSubscriptions() = default;
CKeyedSubscriptions::~CKeyedSubscriptions() = default;
const CSubscriptionEntry* CKeyedSubscriptions::Subscribe(const CBookKey&, IOrderBookSubscriber*) { return nullptr; }
void CKeyedSubscriptions::Unsubscribe(const CSubscriptionEntry*, IOrderBookSubscriber*) {}
void CKeyedSubscriptions::ApplyRow(const std::string&, const std::string&, std::unique_ptr<COrderBookEntry>, bool) {}
void CKeyedSubscriptions::RemoveRow(const std::string&, uint32_t) {}
void CKeyedSubscriptions::ClearTable(const std::string&) {}
void CKeyedSubscriptions::ReleaseAll() {}
const CSubscriptionEntry* CKeyedSubscriptions::FindBook(const CBookKey&) const { return nullptr; }
size_t CKeyedSubscriptions::GetBookCount() const { return 0; }
