// Settings and workspace files a user can edit: any bytes must load into a
// tree or be refused with an exception; a loaded tree is read, copied,
// written and loaded again.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/ConfigNode.h"
#include "foundation/Exception.h"

namespace {

void ReadAll(const CConfigNode& node) {
  CConfigNode::Attributes attributes;
  node.GetAttributes(attributes);
  for (const auto& [name, value] : attributes) {
    (void)node.GetAttributeLong(name, 0);
    (void)node.GetAttributeULong(name, 0);
    (void)node.GetAttributeDouble(name, 0.0);
  }
  for (int i = 0; i < node.GetChildCount(); ++i) {
    const CConfigNode* child = node.GetChild(i);
    if (child->GetParent() != &node) abort();
    (void)node.FindChild(child->GetName());
    ReadAll(*child);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<CConfigNode> root;
  try {
    root = CConfigNode::LoadFromBuffer(reinterpret_cast<const char*>(data), size);
  } catch (const Win32::CException&) {
    return 0;
  }
  if (!root) abort();
  ReadAll(*root);
  const std::unique_ptr<CConfigNode> copy = root->Clone();
  std::string written;
  copy->Write(written, 0);
  // Names or values the code page cannot hold may not load again; they must
  // still be refused cleanly.
  try {
    const std::unique_ptr<CConfigNode> again = CConfigNode::LoadFromBuffer(written.data(), written.size());
    ReadAll(*again);
  } catch (const Win32::CException&) {
  }
  return 0;
}
