#pragma once
// Reads a document into a tree of configuration nodes.

#include <memory>

#include "foundation/ConfigNode.h"
#include "foundation/ExpatParser.h"

class CConfigNodeExpatParser : public CExpatParser {
 public:
  CConfigNodeExpatParser() = default;
  ~CConfigNodeExpatParser() override;

  // The root of the whole document. A parse error throws its text; any
  // failure leaves no part of the tree behind.
  std::unique_ptr<CConfigNode> Load(const char* bytes, size_t length);

 protected:
  void OnStartElement(const wchar_t* name, const wchar_t** attributes) override;
  void OnEndElement(const wchar_t* name) override;
  void HandleCharacterData(const wchar_t* text, size_t length) override;

 private:
  std::unique_ptr<CConfigNode> m_root;
  CConfigNode* m_current = nullptr;
  int m_depth = 0;  // of the current node below the root
};
