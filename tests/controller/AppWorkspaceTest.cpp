// The workspace file: what is written, what is read back, and every file
// that restores nothing.

#include <gtest/gtest.h>

#include "controller/Instrument.h"
#include "tests/controller/AppControllerFixture.h"
#include "tests/support/FaultyFileCalls.h"

namespace {

using KvTest::CFakeView;
using KvTest::ReadFile;
using KvTest::WriteFile;

// The fixture gives its controller a 240 by 300 window manager. Manager() returns the fake manager
// that the fixture's view maker built.
class SavedWorkspace : public KvTest::AppControllerTest {
 protected:
  SavedWorkspace() { m_controller.CreateWindowManager(this, RECT{0, 0, 240, 300}); }
  KvTest::CFakeWindowManager& Manager() { return *m_maker.m_manager; }
  // The restored views as "name id" lines, in order.
  std::vector<std::string> Restored() {
    std::vector<std::string> lines;
    for (const auto& entry : Manager().m_entries)
      lines.push_back(static_cast<CFakeView*>(entry.view.get())->m_node->GetName() + " " +
                      std::to_string(entry.id));
    return lines;
  }
  // A second controller, as at the next start of the program.
  std::unique_ptr<CAppController> Restart() {
    auto next = std::make_unique<CAppController>();
    next->SetViewMaker(&m_next);
    next->CreateWindowManager(this, RECT{});
    next->LoadWorkspace();
    return next;
  }

  KvTest::CFakeViewMaker m_next;
};

// With no views, the file holds only the root, whose version attribute is the program version in
// CP1251, and an empty workspace.
TEST_F(SavedWorkspace, NoViewsWritesTheRootAndAnEmptyWorkspace) {
  m_controller.SaveWorkspace();
  const std::string version = Platform::WideToCp1251(m_controller.GetProgramVersion());
  EXPECT_EQ(ReadFile(WorkspaceFile()),
            "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\n"
            "<config prog=\"KvZID\" version=\"" + version + "\" >\n"
            " <winmanager >\n"
            "  <workspace />\n"
            " </winmanager>\n"
            "</config>\n");
}

// The chart is saved as a graph node holding its market and shortname. The restart restores once,
// keeping the order and ids 32784, 32781 and 32788. Saving that restored workspace reproduces the
// same bytes.
TEST_F(SavedWorkspace, OpenViewsComeBackAtTheNextStart) {
  m_controller.OpenTableView(CAppController::kOrdersCommand);
  m_controller.OpenInstrumentView(CAppController::kChartCommand, L"FUTS", CInstrument(L"Si-3.27", L"SiH7"));
  m_controller.OpenOrderEntry();
  m_controller.SaveWorkspace();
  const std::string file = ReadFile(WorkspaceFile());
  EXPECT_NE(file.find("<graph id=\"32781\" market=\"FUTS\" shortname=\"Si-3.27\" />"), std::string::npos) << file;

  std::unique_ptr<CAppController> next = Restart();
  ASSERT_NE(m_next.m_manager, nullptr);
  EXPECT_EQ(m_next.m_manager->m_restores, 1);
  std::vector<std::string> lines;
  for (const auto& entry : m_next.m_manager->m_entries)
    lines.push_back(static_cast<CFakeView*>(entry.view.get())->m_node->GetName() + " " + std::to_string(entry.id));
  EXPECT_EQ(lines, (std::vector<std::string>{"table 32784", "graph 32781", "order 32788"}));
  // Saved again, the file is the same.
  next->SaveWorkspace();
  EXPECT_EQ(ReadFile(WorkspaceFile()), file);
}

// The bogus node is skipped, and so is the order book, because the maker refuses that kind. The
// table and graph keep their ids. CreateView with no node returns null.
TEST_F(SavedWorkspace, UnknownNodesAndViewsThatCannotBeMadeAreSkipped) {
  WriteFile(WorkspaceFile(),
            "<config prog=\"KvZID\"><winmanager><workspace>"
            "<bogus id=\"1\"/><table id=\"32782\" composite=\"10\"/><orderbook id=\"32780\" market=\"EQBR\"/>"
            "<graph id=\"32781\"/></workspace></winmanager></config>");
  m_maker.m_refused = {EViewKind::kOrderBook};
  m_controller.LoadWorkspace();
  EXPECT_EQ(Restored(), (std::vector<std::string>{"table 32782", "graph 32781"}));
  EXPECT_EQ(m_controller.CreateView(nullptr), nullptr);
}

struct FileCase {
  const char* name;
  const char* bytes;
  bool restores;
};
// Only a config root with prog KvZID and exactly one winmanager child restores, and the version
// attribute is not checked. Malformed and empty files restore nothing.
const FileCase kFiles[] = {
    {"good", "<config prog=\"KvZID\"><winmanager><workspace><table id=\"32782\"/></workspace></winmanager></config>", true},
    {"any version", "<config prog=\"KvZID\" version=\"9.9\"><winmanager><workspace><table id=\"1\"/></workspace></winmanager></config>", true},
    {"other product", "<config prog=\"Other\"><winmanager><workspace><table id=\"1\"/></workspace></winmanager></config>", false},
    {"no product", "<config><winmanager><workspace><table id=\"1\"/></workspace></winmanager></config>", false},
    {"other root", "<settings prog=\"KvZID\"><winmanager><workspace><table id=\"1\"/></workspace></winmanager></settings>", false},
    {"two children", "<config prog=\"KvZID\"><winmanager><workspace><table id=\"1\"/></workspace></winmanager><winmanager/></config>", false},
    {"no child", "<config prog=\"KvZID\"/>", false},
    {"malformed", "<config prog=\"KvZID\"><winmanager>", false},
    {"empty", "", false},
};

// Each good file adds one restore and one entry. Entries are cleared between cases, so every case
// starts with none.
TEST_F(SavedWorkspace, OnlyTheProgramsOwnFileRestores) {
  for (const FileCase& c : kFiles) {
    WriteFile(WorkspaceFile(), c.bytes);
    const int restores = Manager().m_restores;
    m_controller.LoadWorkspace();
    EXPECT_EQ(Manager().m_restores, restores + (c.restores ? 1 : 0)) << c.name;
    EXPECT_EQ(Manager().m_entries.size(), c.restores ? 1u : 0u) << c.name;
    Manager().m_entries.clear();
  }
  // No file at all.
  std::filesystem::remove(WorkspaceFile());
  m_controller.LoadWorkspace();
  EXPECT_TRUE(Manager().m_entries.empty());
}

// Every run starts from the old bytes, makes one file call fail and then saves. The file must be
// wholly old or wholly new as the run reports, and the temporary zid_wrksp.xml_tmp must never be
// left behind.
TEST_F(SavedWorkspace, AFaultAtAnyFileCallLeavesTheWholeOldOrTheWholeNewFile) {
  m_controller.SaveWorkspace();
  const std::string oldBytes = ReadFile(WorkspaceFile());
  m_controller.OpenTableView(CAppController::kOrdersCommand);
  m_controller.OpenOrderEntry();
  m_controller.SaveWorkspace();
  const std::string newBytes = ReadFile(WorkspaceFile());
  ASSERT_NE(newBytes, oldBytes);
  KvTest::ForEachFileCallFault([&] { WriteFile(WorkspaceFile(), oldBytes); }, [&] { m_controller.SaveWorkspace(); },
                               [&](const KvTest::FaultRun& run) {
                                 EXPECT_EQ(ReadFile(WorkspaceFile()), run.replaced ? newBytes : oldBytes) << run.what;
                                 EXPECT_FALSE(std::filesystem::exists(m_directory.File("zid_wrksp.xml_tmp")))
                                     << run.what;
                               });
}

// A directory at the temporary path makes the save fail, and the old content stays.
TEST_F(SavedWorkspace, AFailedSaveKeepsTheOldFile) {
  WriteFile(WorkspaceFile(), "old");
  std::filesystem::create_directories(m_directory.File("zid_wrksp.xml_tmp") / "inside");
  m_controller.SaveWorkspace();
  EXPECT_EQ(ReadFile(WorkspaceFile()), "old");
}

}  // namespace
