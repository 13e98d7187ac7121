#pragma once
// One element of a settings file: a name, attributes kept in byte order of
// their names, and ordered children. All text is code page 1251.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CConfigNode {
 public:
  using Attributes = std::map<std::string, std::string, std::less<>>;

  explicit CConfigNode(std::string name);
  // Deep copy of name, attributes and children; the text stays behind.
  CConfigNode(const CConfigNode& other);
  CConfigNode& operator=(const CConfigNode&) = delete;
  virtual ~CConfigNode();

  static std::unique_ptr<CConfigNode> Create(std::string name);
  std::unique_ptr<CConfigNode> Clone() const;

  const std::string& GetName() const { return m_name; }
  const std::string& GetText() const { return m_text; }
  CConfigNode* GetParent() const { return m_parent; }

  int GetChildCount() const { return static_cast<int>(m_children.size()); }
  // Null for a negative index or one past the end.
  CConfigNode* GetChild(int index) const;
  CConfigNode* FindChild(std::string_view name) const;

  // Takes ownership and returns the node. A node that already has a parent,
  // and this node or one of its ancestors, are refused with an exception.
  CConfigNode* AddChild(std::unique_ptr<CConfigNode> node);
  CConfigNode* AddNewChild(std::string name);
  // Nothing happens for an invalid index or a missing name.
  void RemoveChild(int index);
  void RemoveChildByName(std::string_view name);

  // Appends while the node has no children and returns the new length; with
  // children it returns 0 and keeps the text.
  size_t AppendText(std::string_view text);

  bool HasAttribute(std::string_view name) const;
  std::string GetAttribute(std::string_view name, std::string_view defaultValue = {}) const;
  int32_t GetAttributeLong(std::string_view name, int32_t defaultValue) const;
  uint32_t GetAttributeULong(std::string_view name, uint32_t defaultValue) const;
  double GetAttributeDouble(std::string_view name, double defaultValue) const;
  void SetAttribute(std::string_view name, std::string_view value);
  void SetAttribute(std::string_view name, std::wstring_view value);
  void SetAttributeLong(std::string_view name, int32_t value);
  void SetAttributeULong(std::string_view name, uint32_t value);
  void SetAttributeDouble(std::string_view name, double value);
  void GetAttributes(Attributes& out) const { out = m_attributes; }
  void RemoveAttribute(std::string_view name);

  // Writes the node at a depth of `depth` spaces; the text is never written.
  void Write(std::string& out, int depth) const;

  // Writes the document to a temporary file beside the target, flushes it to
  // disk and renames it over the target, so the old file survives any failure.
  // `extra` (raw text after the declaration) is for callers that need one.
  // A new file gets `newFileMode`; an existing one keeps its permissions.
  void Save(const std::wstring& path, int reserved = 0, const char* extra = nullptr,
            unsigned newFileMode = 0666) const;

  // True when an element of that name (code page 1251) reads back from a
  // saved file as the same name: callers that name elements after data
  // (market codes, instrument keys) skip what the parser would refuse.
  static bool IsReadableName(std::string_view name);

  // A new root that the caller owns.
  static std::unique_ptr<CConfigNode> Load(const std::wstring& path);
  static std::unique_ptr<CConfigNode> LoadFromBuffer(const char* bytes, size_t length);

 private:
  std::string m_name;
  CConfigNode* m_parent = nullptr;
  std::vector<std::unique_ptr<CConfigNode>> m_children;
  Attributes m_attributes;
  std::string m_text;
};
