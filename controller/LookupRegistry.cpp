#include "controller/LookupRegistry.h"

#include "controller/TableLookupSource.h"

struct CLookupRegistry::Entry {};

CLookupRegistry::CLookupRegistry(CConsumerRegistry* consumers) : m_consumers(consumers) {}
CLookupRegistry::~CLookupRegistry() = default;

uint32_t CLookupRegistry::Register(const std::string&, const std::string&, int32_t, int32_t, int32_t,
                                   const CValue&) {
  return 0;
}
uint32_t CLookupRegistry::Find(std::string_view) const { return 0; }
void CLookupRegistry::AddPair(uint32_t, const CValue&, const CValue&) {}
void CLookupRegistry::RemoveKey(uint32_t, const CValue&) {}
void CLookupRegistry::ClearEntry(uint32_t) {}
const CValue& CLookupRegistry::GetText(uint32_t, const CValue&) const {
  static const CValue empty;
  return empty;
}
const CValue& CLookupRegistry::GetKey(uint32_t, const CValue&) const { return GetText(0, CValue()); }
void CLookupRegistry::GetPairs(uint32_t, std::map<CValue, CValue>& out) const { out.clear(); }
void CLookupRegistry::Clear() {}
void CLookupRegistry::Reset() {}
void CLookupRegistry::Build(const KvMeta::CCatalog&) {}
CLookupRegistry::Entry* CLookupRegistry::GetEntry(uint32_t) { return nullptr; }
const CLookupRegistry::Entry* CLookupRegistry::GetEntry(uint32_t) const { return nullptr; }
