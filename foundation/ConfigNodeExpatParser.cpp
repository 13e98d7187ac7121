#include "foundation/ConfigNodeExpatParser.h"

#include "foundation/Exception.h"
#include "platform/CodePage1251.h"

namespace {

// Settings nest a few levels; a file nested deeper is broken or hostile, and
// the tree's recursive copy, write and destruction must not run out of stack.
constexpr int kMaxDepth = 1000;
constexpr wchar_t kTooDeep[] = L"Elements are nested too deeply";

}  // namespace

CConfigNodeExpatParser::~CConfigNodeExpatParser() = default;

std::unique_ptr<CConfigNode> CConfigNodeExpatParser::Load(const char* bytes, size_t length) {
  if (!Parse(bytes, length) || !ParseFinal()) {
    m_current = nullptr;
    m_root.reset();
    throw Win32::CException(L"CConfigNodeExpatParser::Load", GetErrorText());
  }
  m_current = nullptr;
  return std::move(m_root);
}

void CConfigNodeExpatParser::OnStartElement(const wchar_t* name, const wchar_t** attributes) {
  auto node = CConfigNode::Create(Platform::WideToCp1251(name));
  for (const wchar_t** a = attributes; a[0] != nullptr && a[1] != nullptr; a += 2)
    node->SetAttribute(Platform::WideToCp1251(a[0]), Platform::WideToCp1251(a[1]));
  if (m_current != nullptr) {
    if (++m_depth >= kMaxDepth) throw Win32::CException(L"CConfigNodeExpatParser::Load", kTooDeep);
    m_current = m_current->AddChild(std::move(node));
  } else {
    // Expat reports a second root as an error before any handler sees it.
    m_root = std::move(node);
    m_current = m_root.get();
  }
}

void CConfigNodeExpatParser::OnEndElement(const wchar_t*) {
  if (m_current != nullptr && m_current->GetParent() != nullptr) {
    m_current = m_current->GetParent();
    --m_depth;
  }
}

void CConfigNodeExpatParser::HandleCharacterData(const wchar_t* text, size_t length) {
  // Only a leaf keeps text: what stands between or after children is layout.
  if (m_current == nullptr || m_current->GetChildCount() > 0 || length == 0) return;
  m_current->AppendText(Platform::WideToCp1251(std::wstring_view(text, length)));
}
