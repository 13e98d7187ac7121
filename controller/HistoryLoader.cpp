#include "controller/HistoryLoader.h"

#include "controller/BaseController.h"

CHistoryListener::CHistoryListener(CHistoryLoader* loader) : m_loader(loader) {}
CHistoryListener::~CHistoryListener() = default;
uint32_t CHistoryListener::RequestHistory(CHistoryRequest) { return 0; }
bool CHistoryListener::Cancel(uint32_t) { return false; }

CHistoryLoader::CHistoryLoader(CBaseController* controller) : CConsumer(controller), m_controller(controller) {}
CHistoryLoader::~CHistoryLoader() = default;
uint32_t CHistoryLoader::Submit(CHistoryRequest) { return 0; }
bool CHistoryLoader::Cancel(const CHistoryListener*, uint32_t) { return false; }
bool CHistoryLoader::OnReply(const CMessage&) { return false; }
void CHistoryLoader::OnOnline() {}
void CHistoryLoader::OnOffline() {}
size_t CHistoryLoader::GetPendingCount() const { return 0; }
bool CHistoryLoader::IsPending(uint32_t) const { return false; }
std::string CHistoryLoader::BuildQuery(const CHistoryRequest&) { return {}; }
