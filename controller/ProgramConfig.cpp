#include "controller/ProgramConfig.h"

CConnectionSettings::CConnectionSettings() : m_address(CProgramConfig::kDefaultServerAddress) {}

CProgramConfig::CProgramConfig() { Load(); }
CProgramConfig::~CProgramConfig() = default;
bool CProgramConfig::Load() { return false; }
void CProgramConfig::Save() {}
const std::string& CProgramConfig::GetProgramDir() { return m_programDir; }
std::string CProgramConfig::GetSecurityLibraryPath(int32_t) { return {}; }
std::wstring CProgramConfig::GetFilePath() const { return {}; }
bool CProgramConfig::LoadFrom(const CConfigNode&) { return false; }
void CProgramConfig::ClampPorts() {}
