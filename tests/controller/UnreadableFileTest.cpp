// A settings, workspace or catalog file that is there but does not read at
// start: the program starts all the same, one box names the file, and the file
// is kept aside byte for byte before anything writes a new one in its place.

#include "controller/UnreadableFile.h"

#include <filesystem>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "platform/Utf8.h"
#include "tests/controller/AppControllerFixture.h"
#include "tests/support/NoAccessOverride.h"

namespace {

using KvTest::ReadFile;
using KvTest::WriteFile;
namespace fs = std::filesystem;

const char kConfig[] =
    "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\n"
    "<KvZID program_version=\"1.0.0.0\" >\n"
    " <Connection AutoConnection=\"0\" Journal=\"0\" UseBinary=\"0\" >\n"
    "  <Host Addr=\"10.1.1.1\" Port=\"2900\" SavePasswd=\"0\" User=\"trader\" />\n"
    "  <Proxy Addr=\"\" Auth=\"0\" Passwd=\"\" Port=\"80\" Type=\"0\" User=\"\" />\n"
    " </Connection>\n"
    "</KvZID>\n";
const char kWorkspace[] =
    "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\n"
    "<config prog=\"KvZID\" >\n"
    " <winmanager >\n"
    "  <workspace >\n"
    "   <table composite=\"11\" id=\"32784\" />\n"
    "  </workspace>\n"
    " </winmanager>\n"
    "</config>\n";

struct FileKind {
  const char* name;
  std::string good;
};
const FileKind kKinds[] = {
    {"zid_config.xml", kConfig},
    {"zid_wrksp.xml", kWorkspace},
    {"zid_catalog.xml", KvTest::SampleCatalogXml()},
};

// What stands in the file's place, made from the kind's good content.
struct Breakage {
  const char* what;
  std::function<void(const fs::path&, const std::string& good)> make;
  bool unreadable;  // a whole file the program may not read
};
const Breakage kBreakages[] = {
    {"truncated", [](const fs::path& p, const std::string& good) { WriteFile(p, good.substr(0, good.size() / 2)); }, false},
    {"cut before its last byte",
     [](const fs::path& p, const std::string& good) { WriteFile(p, good.substr(0, good.size() - 2)); }, false},
    {"garbage", [](const fs::path& p, const std::string&) { WriteFile(p, std::string("\x00\xFF<<not xml", 11)); }, false},
    {"empty", [](const fs::path& p, const std::string&) { WriteFile(p, ""); }, false},
    {"mode 000",
     [](const fs::path& p, const std::string& good) {
       WriteFile(p, good);
       fs::permissions(p, fs::perms::none);
     },
     true},
};

// The program's start as far as the files go: settings and catalog in Init,
// the workspace once the window manager is there.
struct Started {
  Started() { m_controller.SetViewMaker(&m_maker); }
  void Start(bool withoutAccessOverride) {
    std::optional<KvTest::CNoAccessOverride> noOverride;
    if (withoutAccessOverride) noOverride.emplace();
    m_controller.Init();
    m_controller.CreateWindowManager(nullptr, RECT{0, 0, 240, 300});
    m_controller.LoadWorkspace();
  }

  KvTest::CScriptedMessageBoxes m_boxes;
  KvTest::CFakeViewMaker m_maker;
  CAppController m_controller;
};

std::wstring Wide(const fs::path& path) { return Platform::Utf8ToWide(path.string()); }

void ExpectKeptAsideBox(const std::vector<KvTest::ShownBox>& shown, const fs::path& path, const fs::path& keptAs,
                        const std::string& what) {
  ASSERT_EQ(shown.size(), 1u) << what;
  EXPECT_EQ(shown[0].text, L"Не удалось прочитать файл \"" + Wide(path) + L"\". Он сохранён как \"" +
                               Wide(keptAs) + L"\".")
      << what;
  EXPECT_EQ(shown[0].caption, L"Внимание!") << what;
  EXPECT_EQ(shown[0].style & MB_ICONMASK, MB_ICONEXCLAMATION) << what;
}

TEST(UnreadableFile, EachBrokenFileIsKeptAsideAndNamedAndTheProgramStarts) {
  for (const FileKind& kind : kKinds) {
    for (const Breakage& breakage : kBreakages) {
      const std::string what = std::string(kind.name) + " " + breakage.what;
      KvTest::CTempModuleDirectory directory;
      const fs::path path = directory.File(kind.name);
      breakage.make(path, kind.good);
      const std::string bytes = breakage.unreadable ? kind.good : ReadFile(path);
      const auto mode = fs::status(path).permissions();

      Started program;
      program.Start(breakage.unreadable);
      ASSERT_NE(program.m_controller.GetConfig(), nullptr) << what;
      ASSERT_NE(program.m_controller.GetDataSource(), nullptr) << what;
      const fs::path keptAs = path.string() + ".bad";
      ExpectKeptAsideBox(program.m_boxes.Shown(), path, keptAs, what);
      EXPECT_FALSE(fs::exists(path)) << what;
      EXPECT_EQ(fs::status(keptAs).permissions(), mode) << what;
      fs::permissions(keptAs, fs::perms::owner_read, fs::perm_options::add);
      EXPECT_EQ(ReadFile(keptAs), bytes) << what;
    }
  }
}

// A directory in a file's place is kept aside with what it holds; the next
// save then writes the file where the directory stood.
TEST(UnreadableFile, ADirectoryInTheFilesPlaceIsKeptAsideAndTheNextSaveWritesTheFile) {
  struct Save {
    const char* name;
    std::function<void(CAppController&)> save;
  };
  const Save kSaves[] = {
      {"zid_config.xml", [](CAppController& c) { c.GetConfig()->Save(); }},
      {"zid_wrksp.xml", [](CAppController& c) { c.SaveWorkspace(); }},
      {"zid_catalog.xml", nullptr},
  };
  for (const Save& kind : kSaves) {
    KvTest::CTempModuleDirectory directory;
    const fs::path path = directory.File(kind.name);
    fs::create_directories(path / "inside");
    WriteFile(path / "inside" / "note", "kept");

    Started program;
    program.Start(false);
    const fs::path keptAs = path.string() + ".bad";
    ExpectKeptAsideBox(program.m_boxes.Shown(), path, keptAs, kind.name);
    EXPECT_EQ(ReadFile(keptAs / "inside" / "note"), "kept") << kind.name;
    if (!kind.save) continue;
    kind.save(program.m_controller);
    EXPECT_TRUE(fs::is_regular_file(path)) << kind.name;
    EXPECT_EQ(ReadFile(keptAs / "inside" / "note"), "kept") << kind.name;
  }
}

TEST(UnreadableFile, AnEarlierKeptCopyIsNeverOverwritten) {
  for (const FileKind& kind : kKinds) {
    KvTest::CTempModuleDirectory directory;
    const fs::path path = directory.File(kind.name);
    const fs::path earlier = path.string() + ".bad";
    WriteFile(earlier, "broken last week");
    WriteFile(path, "<broken");

    Started program;
    program.Start(false);
    ExpectKeptAsideBox(program.m_boxes.Shown(), path, path.string() + ".bad.1", kind.name);
    EXPECT_EQ(ReadFile(earlier), "broken last week") << kind.name;
    EXPECT_EQ(ReadFile(path.string() + ".bad.1"), "<broken") << kind.name;
  }
}

// A first start has no files, and a file that reads is used: neither is a
// fault. A workspace of another product reads but restores nothing; it is no
// broken file either.
TEST(UnreadableFile, MissingOrReadableFilesShowNothingAndStayWhereTheyAre) {
  {
    KvTest::CTempModuleDirectory directory;
    Started program;
    program.Start(false);
    EXPECT_TRUE(program.m_boxes.Shown().empty());
    EXPECT_TRUE(fs::is_empty(directory.Path()));
  }
  for (const char* workspace : {kWorkspace, "<config prog=\"Other\"><winmanager/></config>"}) {
    KvTest::CTempModuleDirectory directory;
    for (const FileKind& kind : kKinds) WriteFile(directory.File(kind.name), kind.good);
    WriteFile(directory.File("zid_wrksp.xml"), workspace);
    Started program;
    program.Start(false);
    EXPECT_TRUE(program.m_boxes.Shown().empty()) << workspace;
    EXPECT_EQ(program.m_controller.GetConfig()->GetConnection().m_user, L"trader");
    EXPECT_EQ(program.m_controller.GetCatalog().GetVersion(), "261212.01");
    for (const FileKind& kind : kKinds) {
      EXPECT_TRUE(fs::is_regular_file(directory.File(kind.name))) << kind.name;
      EXPECT_FALSE(fs::exists(directory.File(std::string(kind.name) + ".bad"))) << kind.name;
    }
  }
}

// Where the broken file cannot be renamed, the box says so and the start goes on.
TEST(UnreadableFile, AFileThatCannotBeMovedIsNamedAllTheSame) {
  KvTest::CTempModuleDirectory directory;
  const fs::path path = directory.File("zid_config.xml");
  WriteFile(path, "<broken");
  fs::permissions(directory.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  Started program;
  program.Start(true);
  fs::permissions(directory.Path(), fs::perms::owner_all);
  ASSERT_EQ(program.m_boxes.Shown().size(), 1u);
  EXPECT_EQ(program.m_boxes.Shown()[0].text.rfind(L"Не удалось прочитать файл \"" + Wide(path) +
                                                  L"\". Сохранить его под другим именем не удалось: ",
                                              0),
            0u)
      << Platform::WideToUtf8(program.m_boxes.Shown()[0].text);
  EXPECT_EQ(ReadFile(path), "<broken");
  EXPECT_NE(program.m_controller.GetDataSource(), nullptr);
}

}  // namespace
