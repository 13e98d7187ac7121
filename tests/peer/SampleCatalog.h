#pragma once
// The trading server's sample catalog (tests/peer/data/SampleCatalog.xml, code
// page 1251), built into the peer.

#include <string>

namespace KvTest {

// The file's bytes as the server sends them.
std::string SampleCatalogXml();

}  // namespace KvTest
