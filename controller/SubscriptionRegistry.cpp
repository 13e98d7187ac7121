#include "controller/SubscriptionRegistry.h"

#include "controller/BaseController.h"

CSubscriptionRegistry::CSubscriptionRegistry(CBaseController* controller) : m_controller(controller) {}
CSubscriptionRegistry::~CSubscriptionRegistry() = default;
uint32_t CSubscriptionRegistry::Subscribe(const std::wstring&, uint32_t, const CValue&, const void*) { return 0; }
bool CSubscriptionRegistry::Unsubscribe(const std::wstring&, uint32_t, const CValue&, const void*) { return false; }
bool CSubscriptionRegistry::UnsubscribeTable(const std::wstring&, const void*) { return false; }
void CSubscriptionRegistry::Clear() {}
void CSubscriptionRegistry::SubscribeQuotes(const CInstrumentMap&) {}
void CSubscriptionRegistry::UnsubscribeQuotes(const CInstrumentMap&, bool) {}
std::string CSubscriptionRegistry::FindQuotesTable(const std::wstring&) const { return {}; }
int32_t CSubscriptionRegistry::GetCount(const std::wstring&, uint32_t, const CValue&) const { return 0; }
bool CSubscriptionRegistry::HasConditions(const std::wstring&) const { return false; }
