// The catalog download without a connection: the records of the replies,
// the joined parts unpacked and stored, and every way the parts can be bad.

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/controller/AppControllerFixture.h"
#include "tests/peer/CatalogPack.h"
#include "tests/support/FaultyFileCalls.h"

namespace {

using KvTest::CatalogClosingFrame;
using KvTest::CatalogPart;
using KvTest::CatalogReplyFrames;
using KvTest::ReadFile;
using KvTest::SampleCatalogXml;
using KvTest::Wire;

// The controller starts from the small catalog; the server sends the sample.
class CatalogDownload : public KvTest::AppControllerTest {
 protected:
  CatalogDownload() : AppControllerTest(KvTest::kCatalog) {}

  // The data replies, without the closing one.
  void Send(const std::vector<CatalogPart>& parts, size_t perReply = 2) {
    std::string frames = CatalogReplyFrames(parts, perReply);
    frames.resize(frames.size() - CatalogClosingFrame().size());
    DeliverFrames(frames);
  }
  std::vector<CatalogPart> SampleParts(size_t partSize = 700) {
    return KvTest::SplitCatalogParts(KvTest::PackBase64(SampleCatalogXml()), partSize);
  }
  void ExpectOldCatalogKept() {
    EXPECT_EQ(ReadFile(CatalogFile()), KvTest::kCatalog);
    EXPECT_EQ(m_controller.GetCatalog().GetVersion(), "000001.00");
    EXPECT_NE(m_controller.GetDataSource()->GetTable("QUOTES"), nullptr);
    EXPECT_EQ(m_controller.GetCatalogPartCount(), 0u);
  }
};

TEST_F(CatalogDownload, TheRequestAsksForTheProductAndAnyOtherVersion) {
  EXPECT_EQ(m_controller.MakeCatalogRequest(), Wire("|120^CATALOG`0~0~3~4^~1`=ZID~2`!000001.00|"));
}

TEST_F(CatalogDownload, PartsOutOfOrderAndRepeatedAreJoinedByNumberFirstTextWinning) {
  std::vector<CatalogPart> parts = SampleParts();
  ASSERT_GE(parts.size(), 4u);
  std::vector<CatalogPart> sent(parts.rbegin(), parts.rend());
  sent.insert(sent.begin() + 1, CatalogPart{parts.back().number, "garbage"});
  sent.push_back(CatalogPart{parts.front().number, "more garbage"});
  Send(sent, 3);
  EXPECT_EQ(m_controller.GetCatalogPartCount(), parts.size());
  Deliver(CatalogClosingFrame());
  EXPECT_TRUE(m_boxes.Shown().empty());
  EXPECT_EQ(ReadFile(CatalogFile()), SampleCatalogXml());
  EXPECT_EQ(m_controller.GetCatalog().GetVersion(), "261212.01");
  // Tables and look-ups follow the new catalog.
  EXPECT_EQ(m_controller.GetDataSource()->GetTable("QUOTES"), nullptr);
  EXPECT_NE(m_controller.GetDataSource()->GetTable("ORDERS_EQBR"), nullptr);
  CMarketList markets;
  KvTest::CFakeCombo combo;
  m_controller.FillMarketCombo(combo, markets);
  EXPECT_EQ(markets.size(), 3u);
  EXPECT_EQ(m_controller.GetCatalogPartCount(), 0u);
  EXPECT_FALSE(std::filesystem::exists(CatalogFile().string() + ".new"));
}

// The session goes on with the downloaded catalog whatever happens to its
// file; the file is the whole old catalog or the whole new one.
TEST_F(CatalogDownload, AFaultAtAnyFileCallLeavesTheWholeOldOrTheWholeNewFile) {
  const std::vector<CatalogPart> parts = SampleParts();
  KvTest::ForEachFileCallFault(
      [&] {
        KvTest::WriteFile(CatalogFile(), KvTest::kCatalog);
        m_boxes.ClearShown();
      },
      [&] {
        Send(parts);
        Deliver(CatalogClosingFrame());
      },
      [&](const KvTest::FaultRun& run) {
        EXPECT_EQ(ReadFile(CatalogFile()), run.replaced ? SampleCatalogXml() : std::string(KvTest::kCatalog))
            << run.what;
        EXPECT_EQ(m_controller.GetCatalog().GetVersion(), "261212.01") << run.what;
        ASSERT_EQ(m_boxes.Shown().size(), run.replaced ? 0u : 1u) << run.what;
        if (!run.replaced) {
          EXPECT_NE(m_boxes.Shown()[0].text.find(L"zid_catalog.xml"), std::wstring::npos) << run.what;
        }
        EXPECT_FALSE(std::filesystem::exists(CatalogFile().string() + ".new")) << run.what;
      },
      false, SampleCatalogXml().size() / 3 + 1);
}

struct RecordCase {
  const char* frame;
  size_t parts;
};
// A record is kept only with both its number and its text; nothing carries
// over from one record to the next.
const RecordCase kRecords[] = {
    {"|220^CATALOG^~0`1~3`1~4`AAAA^~0`2~3`2~4`BBBB|", 2},
    {"|220^CATALOG^~4`AAAA^~3`2|", 0},
    {"|220^CATALOG^~3`1^~4`BBBB|", 0},
    {"|220^CATALOG^~3`7x~4`AAAA^~3`-1~4`BBBB^~3`~4`CCCC|", 0},
    {"|220^CATALOG^~3`1~5`zz~4`AAAA~9|", 1},
    {"|220^CATALOG^~3`1`2~4`AAAA|", 1},
    {"|220^CATALOG^~4~3`1~4`AAAA|", 1},
    {"|220^CATALOG^^^~3`3~4`|", 1},
    {"|220^CATALOG|", 0},
    {"|220^CATALOG^x^y^z^w^v|", 0},
};

TEST_F(CatalogDownload, RecordsNeedBothNumberAndText) {
  for (const RecordCase& c : kRecords) {
    Deliver(Wire(c.frame));
    EXPECT_EQ(m_controller.GetCatalogPartCount(), c.parts) << c.frame;
    // A closing reply with parts that are no catalog: the box, nothing stored.
    Deliver(CatalogClosingFrame());
    EXPECT_EQ(m_boxes.Shown().size(), c.parts == 0 ? 0u : 1u) << c.frame;
    ExpectOldCatalogKept();
    m_boxes.ClearShown();
  }
}

TEST_F(CatalogDownload, NoPartsLeavesTheFileAlone) {
  Deliver(CatalogClosingFrame());
  EXPECT_TRUE(m_boxes.Shown().empty());
  ExpectOldCatalogKept();
}

// Packed bytes whose envelope is spoiled in one way each.
std::string Spoiled(int what) {
  std::string packed = KvTest::PackBytes(SampleCatalogXml());
  switch (what) {
    case 0:
      return "not*base64*at*all!";
    case 1:
      packed[3] ^= 0x40;  // the digest
      break;
    case 2:
      packed[19] ^= 0x01;  // the length
      break;
    case 3:
      packed.resize(packed.size() / 2);  // the zlib stream cut short
      break;
    case 4:
      return KvTest::PackBase64("<catalog ver=\"1\"><tables><broken></catalog>");
  }
  return KvTest::Base64(packed);
}

TEST_F(CatalogDownload, PartsThatDoNotUnpackOrLoadShowTheErrorAndKeepTheStoredCatalog) {
  for (int what = 0; what < 5; ++what) {
    Send(KvTest::SplitCatalogParts(Spoiled(what), 500));
    Deliver(CatalogClosingFrame());
    ASSERT_EQ(m_boxes.Shown().size(), static_cast<size_t>(what + 1)) << what;
    EXPECT_EQ(m_boxes.Shown().back().style & MB_ICONMASK, MB_ICONHAND) << what;
    ExpectOldCatalogKept();
  }
  EXPECT_EQ(m_boxes.Shown()[0].caption, L"Win32::Unpack");
}

// The catalog file cannot be replaced: a directory stands in its place.
class CatalogNotWritable : public KvTest::AppControllerTest {
 protected:
  CatalogNotWritable() : AppControllerTest(kCatalogDirectory) {}
};

TEST_F(CatalogNotWritable, AWriteErrorIsShownAndTheSessionGoesOnWithTheNewCatalog) {
  EXPECT_EQ(m_controller.GetCatalog().GetVersion(), "000000.00");
  DeliverFrames(CatalogReplyFrames(KvTest::SplitCatalogParts(KvTest::PackBase64(SampleCatalogXml()), 1 << 20), 1));
  ASSERT_EQ(m_boxes.Shown().size(), 1u);
  EXPECT_NE(m_boxes.Shown()[0].text.find(L"zid_catalog.xml"), std::wstring::npos);
  EXPECT_EQ(m_controller.GetCatalog().GetVersion(), "261212.01");
  EXPECT_NE(m_controller.GetDataSource()->GetTable("ORDERS_EQBR"), nullptr);
  EXPECT_TRUE(std::filesystem::is_directory(CatalogFile()));
}

}  // namespace
