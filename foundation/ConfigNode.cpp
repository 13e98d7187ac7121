/*
 * Holds a settings element tree and moves it to and from XML text in code page 1251. Each node
 * owns its children through unique_ptr and keeps a plain pointer to its parent. AddChild and the
 * copy constructor are what keep that pointer right. Write serialises recursively: attributes and
 * child elements go out, the stored text never does. Save puts the declaration and any extra text
 * first, then passes the whole document to ReplaceFile. Load reads the file into memory and hands
 * it to CConfigNodeExpatParser, which builds a new tree.
 */
#include "foundation/ConfigNode.h"

#include "foundation/ConfigNodeExpatParser.h"
#include "foundation/Exception.h"
#include "platform/CodePage1251.h"
#include "platform/NumberText.h"
#include "platform/ReadOnlyFile.h"
#include "platform/ReplaceFile.h"
#include "platform/Utf8.h"

namespace {

// The declared encoding is windows-1251, so the parser reads these bytes through its
// unknown-encoding handler.
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\n";
constexpr char kTempSuffix[] = "_tmp";

// TAB, CR and LF go out as character references, because a reader turns them
// into spaces otherwise; other control bytes are not allowed in XML at all.
void AppendEscaped(std::string& out, std::string_view value) {
  for (char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default:
        // Bytes from 0x80 up are not below 0x20 once cast to unsigned char, so code page 1251
        // letters pass unchanged. Only the remaining control bytes become '?'.
        out.push_back(static_cast<unsigned char>(c) < 0x20 ? '?' : c);
        break;
    }
  }
}

// The message comes from the system text for the code ReplaceFile returned.
[[noreturn]] void ThrowSaveError(int code) {
  throw Win32::CWin32Exception(L"CConfigNode::Save", static_cast<DWORD>(code));
}

}  // namespace

CConfigNode::CConfigNode(std::string name) : m_name(std::move(name)) {}

// Children are copied recursively and each copy is re-parented to this. The copy's own m_parent
// keeps its default null, so a clone is always a root.
CConfigNode::CConfigNode(const CConfigNode& other) : m_name(other.m_name), m_attributes(other.m_attributes) {
  m_children.reserve(other.m_children.size());
  for (const auto& child : other.m_children) {
    m_children.push_back(std::make_unique<CConfigNode>(*child));
    m_children.back()->m_parent = this;
  }
}

CConfigNode::~CConfigNode() = default;

std::unique_ptr<CConfigNode> CConfigNode::Create(std::string name) {
  return std::make_unique<CConfigNode>(std::move(name));
}

std::unique_ptr<CConfigNode> CConfigNode::Clone() const { return std::make_unique<CConfigNode>(*this); }

CConfigNode* CConfigNode::GetChild(int index) const {
  // The upper bound uses GetChildCount, the child count cast to int.
  if (index < 0 || index >= GetChildCount()) return nullptr;
  return m_children[static_cast<size_t>(index)].get();
}

CConfigNode* CConfigNode::FindChild(std::string_view name) const {
  for (const auto& child : m_children)
    if (child->m_name == name) return child.get();
  return nullptr;
}

CConfigNode* CConfigNode::AddChild(std::unique_ptr<CConfigNode> node) {
  if (node == nullptr) throw Win32::CException(L"CConfigNode::AddChild", L"The node is null.");
  bool ownAncestor = false;
  // Walks from this node up to the root. ownAncestor becomes true if the node offered is this node
  // or any ancestor, which would make a cycle.
  for (const CConfigNode* n = this; n != nullptr; n = n->m_parent) ownAncestor = ownAncestor || n == node.get();
  if (node->m_parent != nullptr || ownAncestor) {
    // The node belongs to a tree already; its owner there keeps it.
    node.release();
    throw Win32::CException(L"CConfigNode::AddChild", L"The node already belongs to a tree.");
  }
  // The parent is set before the move, while node still points at the child.
  node->m_parent = this;
  m_children.push_back(std::move(node));
  return m_children.back().get();
}

CConfigNode* CConfigNode::AddNewChild(std::string name) { return AddChild(Create(std::move(name))); }

void CConfigNode::RemoveChild(int index) {
  if (index < 0 || index >= GetChildCount()) return;
  // Erasing destroys the child and its whole subtree, so any pointer held to them is left
  // dangling.
  m_children.erase(m_children.begin() + index);
}

void CConfigNode::RemoveChildByName(std::string_view name) {
  for (auto it = m_children.begin(); it != m_children.end(); ++it) {
    if ((*it)->m_name == name) {
      // Only the first child with that name is removed.
      m_children.erase(it);
      return;
    }
  }
}

size_t CConfigNode::AppendText(std::string_view text) {
  // Text is kept only on leaves. The parser relies on this as well, dropping layout text between
  // children.
  if (!m_children.empty()) return 0;
  m_text += text;
  return m_text.size();
}

bool CConfigNode::HasAttribute(std::string_view name) const { return m_attributes.contains(name); }

std::string CConfigNode::GetAttribute(std::string_view name, std::string_view defaultValue) const {
  const auto it = m_attributes.find(name);
  return it != m_attributes.end() ? it->second : std::string(defaultValue);
}

int32_t CConfigNode::GetAttributeLong(std::string_view name, int32_t defaultValue) const {
  const auto it = m_attributes.find(name);
  return it != m_attributes.end() ? Platform::ParseInt32(it->second) : defaultValue;
}

uint32_t CConfigNode::GetAttributeULong(std::string_view name, uint32_t defaultValue) const {
  const auto it = m_attributes.find(name);
  return it != m_attributes.end() ? Platform::ParseUInt32(it->second) : defaultValue;
}

double CConfigNode::GetAttributeDouble(std::string_view name, double defaultValue) const {
  const auto it = m_attributes.find(name);
  return it != m_attributes.end() ? Platform::ParseDouble(it->second) : defaultValue;
}

void CConfigNode::SetAttribute(std::string_view name, std::string_view value) {
  // insert_or_assign replaces the value of an existing name. The map's std::less<> lets find take
  // a string_view without building a string.
  m_attributes.insert_or_assign(std::string(name), std::string(value));
}

void CConfigNode::SetAttribute(std::string_view name, std::wstring_view value) {
  // Wide text is stored as code page 1251.
  SetAttribute(name, std::string_view(Platform::WideToCp1251(value)));
}

void CConfigNode::SetAttributeLong(std::string_view name, int32_t value) {
  SetAttribute(name, std::string_view(Platform::FormatInt32(value)));
}

void CConfigNode::SetAttributeULong(std::string_view name, uint32_t value) {
  SetAttribute(name, std::string_view(Platform::FormatUInt32(value)));
}

void CConfigNode::SetAttributeDouble(std::string_view name, double value) {
  // The text is produced by FormatFixed with 6 as its second argument.
  SetAttribute(name, std::string_view(Platform::FormatFixed(value, 6)));
}

void CConfigNode::RemoveAttribute(std::string_view name) {
  const auto it = m_attributes.find(name);
  if (it != m_attributes.end()) m_attributes.erase(it);
}

void CConfigNode::Write(std::string& out, int depth) const {
  // A negative depth indents nothing; a depth of 2 indents two spaces.
  const std::string indent(static_cast<size_t>(depth < 0 ? 0 : depth), ' ');
  out += indent;
  out += '<';
  out += m_name;
  // Attributes go out in the map's byte order of names. Names are written as they are; only values
  // are escaped.
  for (const auto& [name, value] : m_attributes) {
    out += ' ';
    out += name;
    out += "=\"";
    AppendEscaped(out, value);
    out += '"';
  }
  // A node without children is self-closing, for example <item a="1" />.
  if (m_children.empty()) {
    out += " />\n";
    return;
  }
  out += " >\n";
  // Each level of children adds one level of recursion and one space of indent.
  for (const auto& child : m_children) child->Write(out, depth + 1);
  out += indent;
  out += "</";
  out += m_name;
  out += ">\n";
}

void CConfigNode::Save(const std::wstring& path, int, const char* extra,
                       unsigned newFileMode) const {
  // The document is built in order: the declaration, then the extra text, then the tree.
  std::string document = kDeclaration;
  if (extra != nullptr) document += extra;
  Write(document, 0);

  // The settings hold the password: a file the user has closed stays closed.
  const int code = Platform::ReplaceFile(Platform::WideToUtf8(path), document, kTempSuffix, newFileMode);
  if (code != 0) ThrowSaveError(code);
}

bool CConfigNode::IsReadableName(std::string_view name) {
  if (name.empty()) return false;
  std::string document = kDeclaration;
  // A childless node, so this writes a self-closing element.
  CConfigNode(std::string(name)).Write(document, 0);
  try {
    const auto root = LoadFromBuffer(document.data(), document.size());
    // The name passes only if it reads back unchanged and adds no attribute. For example, "a"
    // writes <a /> and passes. "a x=\"1\"" reads back as element a with attribute x and fails, and
    // "a b" writes <a b />, which does not parse.
    return root && root->GetName() == name && root->m_attributes.empty();
  } catch (...) {
    // Any parse error counts as an unreadable name.
    return false;
  }
}

std::unique_ptr<CConfigNode> CConfigNode::Load(const std::wstring& path) {
  Platform::CReadOnlyFile in(Platform::WideToUtf8(path));
  const int64_t size = in.Size();
  // A negative size is treated as a file that could not be opened.
  if (size < 0) throw Win32::CException(L"CConfigNode::Load", L"Cannot open xml file");
  if (size == 0) throw Win32::CException(L"CConfigNode::Load", L"Empty xml file");

  std::string bytes(static_cast<size_t>(size), '\0');
  // A single ReadChunk call is made; a short read is kept as it is, cut down by the resize below.
  const ssize_t read = in.ReadChunk(bytes.data(), bytes.size());
  if (read < 0) throw Win32::CException(L"CConfigNode::Load", L"Cannot read xml file");
  bytes.resize(static_cast<size_t>(read));  // the file may have shrunk while being read
  return LoadFromBuffer(bytes.data(), bytes.size());
}

std::unique_ptr<CConfigNode> CConfigNode::LoadFromBuffer(const char* bytes, size_t length) {
  // Each call builds a fresh parser, used once and discarded.
  CConfigNodeExpatParser parser;
  return parser.Load(bytes, length);
}
