// Load, check and rank of a catalog the size a server sends: a few hundred
// acronyms, a hundred tables, static and sourced dictionaries.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "catalog/Catalog.h"

namespace {

// These are the sizes of the generated catalog; the check after the run expects exactly kTables
// ranked objects.
constexpr int kAcronyms = 300;
constexpr int kTables = 100;
constexpr int kTableFields = 30;
constexpr int kStaticDictionaries = 10;
constexpr int kSourcedDictionaries = 10;
constexpr int kTransactions = 20;
constexpr int kMarkets = 5;

// The prefix and the number padded with zeros to the width: Id("T", 7, 3) is "T007".
std::string Id(const char* prefix, int value, int width) {
  const std::string digits = std::to_string(value);
  std::string id(prefix);
  // A width no larger than the digit count adds no padding: Id("A", 1234, 3) is "A1234".
  if (width > static_cast<int>(digits.size())) id.append(width - digits.size(), '0');
  return id += digits;
}

// Appends every piece in turn.
template <typename... Pieces>
void Put(std::string& xml, const Pieces&... pieces) {
  (xml += ... += pieces);
}

std::string GenerateCatalog() {
  // Acronym i takes type fieldTypes[i % 6], so the six types cycle through the 300 acronyms.
  const char* fieldTypes[] = {"2", "5", "9", "16", "22", "3"};
  std::string xml = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                    "<catalog ver=\"000321.07\" name=\"Bench\">\n <acronyms>\n"
                    "  <KEY fieldtype=\"9\"/>\n  <CODE fieldtype=\"2\" length=\"12\"/>\n"
                    "  <NAME fieldtype=\"2\" length=\"40\" visible=\"1\"/>\n";
  for (int i = 0; i < kAcronyms; ++i)
    Put(xml, "  <", Id("A", i, 3), " fieldtype=\"", fieldTypes[i % 6],
        "\" length=\"20\" visible=\"1\" title=\"", Id("Field ", i, 1), "\"/>\n");
  // Link acronyms come in two sets: LSnn points at static dictionary Snn, and LRnn at sourced
  // dictionary Rnn.
  for (int i = 0; i < kStaticDictionaries; ++i)
    Put(xml, "  <", Id("LS", i, 2), " fieldtype=\"9\" linked=\"", Id("S", i, 2), "\"/>\n");
  for (int i = 0; i < kSourcedDictionaries; ++i)
    Put(xml, "  <", Id("LR", i, 2), " fieldtype=\"2\" linked=\"", Id("R", i, 2), "\"/>\n");
  xml += " </acronyms>\n <dictionaries>\n";
  for (int i = 0; i < kStaticDictionaries; ++i) {
    Put(xml, "  <", Id("S", i, 2), ">");
    // Each static dictionary holds 20 entries, with ids 0 to 19.
    for (int e = 0; e < 20; ++e)
      Put(xml, "<entry id=\"", Id("", e, 1), "\" name=\"", Id("Entry ", e, 1), "\"/>");
    Put(xml, "</", Id("S", i, 2), ">\n");
  }
  // Sourced dictionary Rnn maps CODE to NAME from the table with the same number, e.g. R03 from
  // T003.
  for (int i = 0; i < kSourcedDictionaries; ++i)
    Put(xml, "  <", Id("R", i, 2), " source=\"", Id("T", i, 3), "\" key=\"CODE\" value=\"NAME\"/>\n");
  xml += " </dictionaries>\n <blocks><B0/><B1/><B2/></blocks>\n <markets>";
  for (int i = 0; i < kMarkets; ++i) Put(xml, "<", Id("M", i, 1), " name=\"", Id("Market ", i, 1), "\"/>");
  xml += "</markets>\n <tables>\n";
  for (int t = 0; t < kTables; ++t) {
    const std::string id = Id("T", t, 3);
    // The type cycles 1 to 31, and every seventh table is addressed; parents are market t % 5 and
    // block t % 3. For example, T012 has type 13, parents M2 and B0, and is not addressed.
    Put(xml, "  <", id, " type=\"", Id("", t % 31 + 1, 1), "\" addressed=\"", t % 7 == 0 ? "1" : "0",
        "\">\n   <parents><", Id("M", t % kMarkets, 1), "/><", Id("B", t % 3, 1), "/></parents>\n",
        "   <struct>\n    <KEY num=\"0\"/><CODE num=\"1\"/><NAME num=\"2\"/>\n");
    // Nums 0 to 2 belong to KEY, CODE and NAME; the 30 acronyms take 3 to 32 and the link takes
    // 33.
    int num = 3;
    for (int k = 0; k < kTableFields; ++k)
      Put(xml, "    <", Id("A", (t * 3 + k) % kAcronyms, 3), " num=\"", Id("", num++, 1), "\"/>\n");
    // The first tables feed the sourced dictionaries; the others link to them.
    const std::string linked = t < kSourcedDictionaries ? Id("LS", t % kStaticDictionaries, 2)
                                                        : Id("LR", t % kSourcedDictionaries, 2);
    Put(xml, "    <", linked, " num=\"", Id("", num++, 1), "\"/>\n   </struct>\n  </", id, ">\n");
  }
  xml += " </tables>\n <transactions>\n";
  for (int x = 0; x < kTransactions; ++x) {
    const std::string id = Id("X", x, 2);
    Put(xml, "  <", id, " type=\"", Id("", x % 5 + 1, 1), "\"><struct>");
    // Each transaction gets eight consecutive acronyms from (x * 11) % 300, at the odd nums 1 to
    // 15.
    for (int k = 0; k < 8; ++k)
      Put(xml, "<", Id("A", (x * 11 + k) % kAcronyms, 3), " num=\"", Id("", k * 2 + 1, 1), "\"/>");
    Put(xml, "</struct></", id, ">\n");
  }
  xml += " </transactions>\n</catalog>\n";
  return xml;
}

class CGeneratedCatalogFile {
 public:
  // The file name carries the process id, so concurrent runs do not share a file.
  CGeneratedCatalogFile()
      : m_path(std::filesystem::temp_directory_path() /
               ("bench_catalog_" + std::to_string(::getpid()) + ".xml")) {
    const std::string xml = GenerateCatalog();
    m_bytes = xml.size();
    // The temporary stream is flushed and closed at the end of this statement, before the
    // benchmark opens the path.
    std::ofstream(m_path, std::ios::binary) << xml;
  }
  ~CGeneratedCatalogFile() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
  }
  std::string Path() const { return m_path.string(); }
  size_t Bytes() const { return m_bytes; }

 private:
  std::filesystem::path m_path;
  size_t m_bytes = 0;
};

void BM_LoadCheckRankCatalogFile(benchmark::State& state) {
  const CGeneratedCatalogFile file;
  // The same catalog object is loaded on every iteration, not a fresh one.
  KvMeta::CCatalog catalog;
  for (auto _ : state) {
    catalog.LoadFile(file.Path());
    // DoNotOptimize on the ranked data keeps the ranking from being discarded as unused.
    benchmark::DoNotOptimize(catalog.GetRankedObjects().data());
  }
  // This check runs once after timing, against the last iteration's load.
  if (catalog.GetRankedObjects().size() != static_cast<size_t>(kTables))
    state.SkipWithError("the generated catalog did not rank every table");
  state.counters["objects"] = catalog.GetObjectCount();
  state.counters["file_bytes"] = static_cast<double>(file.Bytes());
  // Bytes per second come from the file size times the iteration count.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.Bytes()));
}
BENCHMARK(BM_LoadCheckRankCatalogFile)->Unit(benchmark::kMillisecond);

}  // namespace
