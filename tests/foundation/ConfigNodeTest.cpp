/*
 * Checks CConfigNode, an attribute tree that writes itself as windows-1251 XML and loads back
 * through an Expat-based parser. Save writes a temporary file beside the target and moves it over
 * the target, so a failed save leaves the old file as it was. Load and LoadFromBuffer throw
 * Win32::CException carrying the parser's message and line. Other tests cover attribute order and
 * escaping, number parsing, managing children, deep copies and the check on names.
 */
#include "foundation/ConfigNode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/Exception.h"
#include "platform/Utf8.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempModuleDirectory.h"

namespace {

using KvTest::ReadFile;
using KvTest::WriteFile;

using KvTest::CTempModuleDirectory;

// Wide turns a path into the wide string that Save and Load take.
std::wstring Wide(const std::filesystem::path& path) { return Platform::Utf8ToWide(path.string()); }

// Written renders a node at depth 0, the form that Save places after the XML header.
std::string Written(const CConfigNode& node) {
  std::string out;
  node.Write(out, 0);
  return out;
}

// LoadError returns the exception's message and checks that it came from the parser's Load; a
// document that loads gives "(loaded)", so a missing error still fails the comparison.
std::wstring LoadError(const std::string& document) {
  try {
    CConfigNode::LoadFromBuffer(document.data(), document.size());
  } catch (const Win32::CException& e) {
    EXPECT_STREQ(e.GetWhere(), L"CConfigNodeExpatParser::Load");
    return e.GetWhat();
  }
  return L"(loaded)";
}

TEST(ConfigNode, SavesTheExactDocument) {
  CTempModuleDirectory dir;
  CConfigNode root("config");
  root.SetAttributeLong("version", 3);
  root.AddNewChild("winmanager");
  // An opening tag ends in " >", a childless element in " />", and each level of depth adds one
  // space of indent; no "_tmp" file is left behind.
  root.Save(Wide(dir.File("zid_wrksp.xml")));
  EXPECT_EQ(ReadFile(dir.File("zid_wrksp.xml")),
            "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\n"
            "<config version=\"3\" >\n"
            " <winmanager />\n"
            "</config>\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("zid_wrksp.xml_tmp")));

  CConfigNode empty("KvZID");
  // The third argument is written between the XML header and the root element.
  empty.Save(Wide(dir.File("zid_config.xml")), 0, "<!-- x -->\n");
  EXPECT_EQ(ReadFile(dir.File("zid_config.xml")),
            "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\n<!-- x -->\n<KvZID />\n");
}

TEST(ConfigNode, WritesAttributesInNameOrderAndNestsByDepth) {
  CConfigNode root("a");
  // Attributes come out sorted by byte value, so upper-case B comes before a and z; a double is
  // written with six decimals.
  root.SetAttribute("z", "1");
  root.SetAttribute("a", "2");
  root.SetAttribute("B", "3");
  CConfigNode* child = root.AddNewChild("b");
  child->AddNewChild("c")->SetAttributeDouble("d", 1.5);
  EXPECT_EQ(Written(root),
            "<a B=\"3\" a=\"2\" z=\"1\" >\n"
            " <b >\n"
            "  <c d=\"1.500000\" />\n"
            " </b>\n"
            "</a>\n");
}

struct EscapeCase {
  const char* value;
  const char* written;
};

const EscapeCase kEscapes[] = {
    {"a&b<c>\"d'e", "a&amp;b&lt;c&gt;&quot;d&apos;e"},
    {"tab\there", "tab&#9;here"},
    {"two\r\nlines", "two&#13;&#10;lines"},
    {"&amp;", "&amp;amp;"},
    {"\xC0\xE1\xE2 \x98", "\xC0\xE1\xE2 \x98"},  // Cyrillic and the unassigned byte
};

TEST(ConfigNode, EscapedValuesComeBackUnchanged) {
  for (const auto& c : kEscapes) {
    CConfigNode node("n");
    node.SetAttribute("v", c.value);
    // Each value is escaped on write and loads back as the same bytes, including an already
    // escaped "&amp;", which is written as "&amp;amp;".
    EXPECT_EQ(Written(node), std::string("<n v=\"") + c.written + "\" />\n");

    const std::string document = "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\n" + Written(node);
    auto loaded = CConfigNode::LoadFromBuffer(document.data(), document.size());
    EXPECT_EQ(loaded->GetAttribute("v"), c.value) << c.written;
  }
}

TEST(ConfigNode, OtherControlBytesNeverReachTheFile) {
  CConfigNode node("n");
  // Control bytes other than tab, CR and LF are written as '?', the NUL inside the 7-byte view
  // included, and they load back as '?'.
  node.SetAttribute("v", std::string_view("a\x01" "b\x1C" "c\0d", 7));
  const std::string text = Written(node);
  EXPECT_EQ(text, "<n v=\"a?b?c?d\" />\n");
  const std::string document = "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\n" + text;
  EXPECT_EQ(CConfigNode::LoadFromBuffer(document.data(), document.size())->GetAttribute("v"), "a?b?c?d");
}

TEST(ConfigNode, CyrillicSurvivesSaveAndLoad) {
  CTempModuleDirectory dir;
  CConfigNode root("KvZID");
  root.SetAttribute("user", L"Иванов Пётр №1");
  root.Save(Wide(dir.File("c.xml")));
  // The wide value is stored in the file as code page 1251 bytes, and loading gives back the same
  // attribute.
  EXPECT_NE(ReadFile(dir.File("c.xml")).find("user=\"\xC8\xE2\xE0\xED\xEE\xE2 \xCF\xB8\xF2\xF0 \xB9\x31\""),
            std::string::npos);
  auto loaded = CConfigNode::Load(Wide(dir.File("c.xml")));
  EXPECT_EQ(loaded->GetName(), "KvZID");
  EXPECT_EQ(loaded->GetAttribute("user"), root.GetAttribute("user"));
}

TEST(ConfigNode, LoadBuildsTheTreeAndKeepsLeafTextOnly) {
  const std::string document =
      "<?xml version=\"1.0\"?>\n"
      "<root a=\"1\">head<leaf>text &amp; more</leaf>between<leaf2/>tail</root>";
  // Only the text before the first child and each leaf's text are kept, with entities decoded;
  // "between" and "tail" are dropped.
  auto root = CConfigNode::LoadFromBuffer(document.data(), document.size());
  ASSERT_EQ(root->GetChildCount(), 2);
  EXPECT_EQ(root->GetText(), "head");
  EXPECT_EQ(root->GetChild(0)->GetText(), "text & more");
  EXPECT_EQ(root->GetChild(0)->GetParent(), root.get());
  EXPECT_EQ(root->FindChild("leaf2"), root->GetChild(1));
  // The text is never written back.
  EXPECT_EQ(Written(*root), "<root a=\"1\" >\n <leaf />\n <leaf2 />\n</root>\n");
}

TEST(ConfigNode, RepeatedAttributeIsAParseError) {
  // Expat refuses a repeated attribute name before the handler sees it.
  EXPECT_EQ(LoadError("<a x=\"1\" x=\"2\"/>"), L"duplicate attribute Line: 1");
}

struct BadDocument {
  const char* document;
  const wchar_t* error;
};

const BadDocument kBadDocuments[] = {
    {"<config>\n <a>\n </b>\n</config>\n", L"mismatched tag Line: 3"},
    {"<config>\n <a/>\n", L"no element found Line: 3"},
    {"   ", L"no element found Line: 1"},
    {"<a/><b/>", L"junk after document element Line: 1"},
    {"<a>\n\x01</a>", L"not well-formed (invalid token) Line: 2"},
};

TEST(ConfigNode, BadDocumentsGiveTheParserMessageAndLine) {
  for (const auto& c : kBadDocuments) EXPECT_EQ(LoadError(c.document), c.error) << c.document;
}

TEST(ConfigNode, FileErrors) {
  CTempModuleDirectory dir;
  // An empty file gets its own message, apart from a path that cannot be opened, such as the
  // directory itself.
  WriteFile(dir.File("empty.xml"), "");
  const struct {
    std::filesystem::path path;
    const wchar_t* error;
  } cases[] = {
      {dir.File("missing.xml"), L"Cannot open xml file"},
      {dir.Path(), L"Cannot open xml file"},
      {dir.File("empty.xml"), L"Empty xml file"},
  };
  for (const auto& c : cases) {
    try {
      CConfigNode::Load(Wide(c.path));
      ADD_FAILURE() << c.path;
    } catch (const Win32::CException& e) {
      EXPECT_STREQ(e.GetWhere(), L"CConfigNode::Load");
      EXPECT_STREQ(e.GetWhat(), c.error);
    }
  }
}

TEST(ConfigNode, FailedSaveKeepsTheOldFile) {
  CTempModuleDirectory dir;
  const auto target = dir.File("zid_config.xml");
  WriteFile(target, "old");
  CConfigNode node("KvZID");

  // The temporary cannot be created.
  std::filesystem::create_directory(dir.File("zid_config.xml_tmp"));
  // A directory already standing at the temporary's name makes the save throw, and the target
  // still holds "old".
  EXPECT_THROW(node.Save(Wide(target)), Win32::CWin32Exception);
  EXPECT_EQ(ReadFile(target), "old");
  std::filesystem::remove(dir.File("zid_config.xml_tmp"));

  // The rename over the target fails: it is a non-empty directory.
  const auto busy = dir.File("busy");
  std::filesystem::create_directories(busy / "inside");
  try {
    // Saving onto a non-empty directory fails at the move; the exception carries a nonzero error
    // code, the directory survives and no temporary is left.
    node.Save(Wide(busy));
    ADD_FAILURE();
  } catch (const Win32::CWin32Exception& e) {
    EXPECT_STREQ(e.GetWhere(), L"CConfigNode::Save");
    EXPECT_NE(e.GetErrorCode(), 0u);
  }
  EXPECT_TRUE(std::filesystem::is_directory(busy / "inside"));
  EXPECT_FALSE(std::filesystem::exists(dir.File("busy_tmp")));

  // A missing directory.
  EXPECT_THROW(node.Save(Wide(dir.File("no/such/dir.xml"))), Win32::CWin32Exception);
}

TEST(ConfigNode, NodeWithAParentCannotBeAddedAgain) {
  CConfigNode root("root");
  CConfigNode* child = root.AddNewChild("child");
  CConfigNode other("other");
  // AddChild refuses a node that already has a parent and leaves both trees as they were; it
  // refuses a null child as well.
  EXPECT_THROW(other.AddChild(std::unique_ptr<CConfigNode>(child)), Win32::CException);
  EXPECT_EQ(other.GetChildCount(), 0);
  EXPECT_EQ(root.GetChild(0), child);
  EXPECT_EQ(child->GetParent(), &root);
  EXPECT_THROW(other.AddChild(nullptr), Win32::CException);
}

TEST(ConfigNode, ChildrenAndText) {
  CConfigNode root("root");
  root.AddNewChild("a");
  root.AddNewChild("b");
  root.AddNewChild("a")->SetAttribute("n", "2");
  // Out-of-range indexes, -1 or 3 of three children, give null; removing an index or a name that
  // does not exist does nothing.
  EXPECT_EQ(root.GetChild(-1), nullptr);
  EXPECT_EQ(root.GetChild(3), nullptr);
  EXPECT_EQ(root.FindChild("c"), nullptr);
  // Only the first child named "a" is removed, so the later "a" with n=2 stays.
  root.RemoveChildByName("a");
  root.RemoveChild(5);
  root.RemoveChildByName("missing");
  ASSERT_EQ(root.GetChildCount(), 2);
  EXPECT_EQ(root.GetChild(0)->GetName(), "b");
  EXPECT_EQ(root.FindChild("a")->GetAttribute("n"), "2");
  root.RemoveChild(0);
  EXPECT_EQ(root.GetChild(0)->GetName(), "a");

  // AppendText keeps nothing on a node with children and returns 0; on a leaf it returns the
  // text's new length.
  EXPECT_EQ(root.AppendText("x"), 0u);
  CConfigNode leaf("leaf");
  EXPECT_EQ(leaf.AppendText("ab"), 2u);
  EXPECT_EQ(leaf.AppendText("cd"), 4u);
  EXPECT_EQ(leaf.GetText(), "abcd");
}

TEST(ConfigNode, CopyIsDeepAndLeavesTheTextBehind) {
  CConfigNode root("root");
  root.AppendText("t");
  root.SetAttribute("k", "v");
  root.AddNewChild("a")->AddNewChild("b");
  // Clone copies attributes and children but not text, and gives each copy a parent inside the new
  // tree; later changes to the source do not show in the copy.
  auto copy = root.Clone();
  root.GetChild(0)->SetAttribute("changed", "1");
  EXPECT_EQ(Written(*copy), "<root k=\"v\" >\n <a >\n  <b />\n </a>\n</root>\n");
  EXPECT_EQ(copy->GetText(), "");
  EXPECT_EQ(copy->GetParent(), nullptr);
  EXPECT_EQ(copy->GetChild(0)->GetParent(), copy.get());
  EXPECT_EQ(copy->GetChild(0)->GetChild(0)->GetParent(), copy->GetChild(0));
}

TEST(ConfigNode, AttributeNumbers) {
  CConfigNode node("n");
  node.SetAttributeLong("l", -42);
  // Values are stored as text. The long reader caps "3000000000" at 2147483647, and the double
  // reader stops at the first non-number character, so "2.5e1x" gives 25. Missing attributes give
  // the default, the wide value becomes one byte, and removing "w" leaves 4 of the 5 attributes.
  node.SetAttributeULong("u", 4000000000u);
  node.SetAttribute("big", "3000000000");
  node.SetAttribute("d", "2.5e1x");
  node.SetAttribute(std::string_view("w"), std::wstring_view(L"Ж"));
  EXPECT_EQ(node.GetAttribute("l"), "-42");
  EXPECT_EQ(node.GetAttribute("u"), "4000000000");
  EXPECT_EQ(node.GetAttributeLong("l", 0), -42);
  EXPECT_EQ(node.GetAttributeLong("big", 0), 2147483647);
  EXPECT_EQ(node.GetAttributeULong("u", 0), 4000000000u);
  EXPECT_EQ(node.GetAttributeDouble("d", 0), 25.0);
  EXPECT_EQ(node.GetAttributeLong("none", 7), 7);
  EXPECT_EQ(node.GetAttributeULong("none", 8u), 8u);
  EXPECT_EQ(node.GetAttributeDouble("none", 0.5), 0.5);
  EXPECT_EQ(node.GetAttribute("none", "dflt"), "dflt");
  EXPECT_EQ(node.GetAttribute("w"), "\xC6");
  EXPECT_TRUE(node.HasAttribute("w"));
  node.RemoveAttribute("w");
  EXPECT_FALSE(node.HasAttribute("w"));
  CConfigNode::Attributes all;
  node.GetAttributes(all);
  EXPECT_EQ(all.size(), 4u);
}


TEST(ConfigNode, SaveKeepsTheOldFilesPermissions) {
  CTempModuleDirectory dir;
  const auto target = dir.File("zid_config.xml");
  WriteFile(target, "old");
  namespace fs = std::filesystem;
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  // Saving over an existing file keeps that file's owner-only read and write mode.
  CConfigNode("KvZID").Save(Wide(target));
  EXPECT_EQ(ReadFile(target), "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\n<KvZID />\n");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(ConfigNode, DeepNestingIsRefused) {
  std::string document;
  // 1001 nested open tags trip the depth limit, and that error is reported rather than the
  // document being unclosed; 1000 nested levels still load.
  for (int i = 0; i < 1001; ++i) document += "<a>";
  try {
    CConfigNode::LoadFromBuffer(document.data(), document.size());
    ADD_FAILURE();
  } catch (const Win32::CException& e) {
    EXPECT_STREQ(e.GetWhere(), L"CConfigNodeExpatParser::Load");
    EXPECT_STREQ(e.GetWhat(), L"Elements are nested too deeply");
  }
  std::string fine;
  for (int i = 0; i < 1000; ++i) fine = "<a>" + fine + "</a>";
  EXPECT_EQ(CConfigNode::LoadFromBuffer(fine.data(), fine.size())->GetChildCount(), 1);
}

struct NameCase {
  const char* name;
  bool readable;
};
const NameCase kNames[] = {
    {"SBER", true},    {"_x.y-z9", true}, {"\xCC\xCC\xC2\xC1", true},  // code page 1251 letters
    {"", false},       {"1BAD", false},   {"A B", false},  {"RTS/FORTS", false},
    {"a\"b", false},   {"a=b", false},    {"?", false},    {"a\x01", false},
};

TEST(ConfigNode, IsReadableNameTellsWhatTheParserTakesBackAsAName) {
  // The cases accept a letter, including code page 1251 letters, or '_' first, followed by
  // letters, digits, '.', '-' or '_'; an empty name, a leading digit, a space, '/', a quote, '=',
  // '?' and control bytes are refused.
  for (const auto& c : kNames) EXPECT_EQ(CConfigNode::IsReadableName(c.name), c.readable) << c.name;
}

TEST(ConfigNode, SaveGivesANewFileTheModeAsked) {
  CTempModuleDirectory dir;
  const auto target = dir.File("secret.xml");
  // The last argument sets the mode of a newly created file; 0600 gives only the owner read and
  // write.
  CConfigNode("KvZID").Save(Wide(target), 0, nullptr, 0600);
  namespace fs = std::filesystem;
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
