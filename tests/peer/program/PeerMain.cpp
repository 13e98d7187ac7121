// Serves the loopback peer on its own, for trying a client by hand:
//   loopback-peer [--user NAME] [--password TEXT] [--greeting CODE]
//                 [--proxy socks4|socks5|https]
// It prints its port, then every frame it receives, until interrupted.

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/peer/LoopbackPeer.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

std::string Printable(const std::string& frame) {
  std::string out;
  for (const char c : frame) {
    switch (c) {
      case 0x1C: out += "<FS>"; break;
      case 0x1D: out += "<GS>"; break;
      case 0x1E: out += "<RS>"; break;
      case 0x1F: out += "<US>"; break;
      default: out += c; break;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  KvTest::PeerOptions options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const std::string value = argv[i + 1];
    if (name == "--user") {
      options.user = value;
    } else if (name == "--password") {
      options.password = value;
    } else if (name == "--greeting") {
      options.greeting = value;
    } else if (name == "--proxy") {
      options.proxy = value == "socks4"   ? KvTest::ProxyKind::kSocks4
                      : value == "socks5" ? KvTest::ProxyKind::kSocks5
                      : value == "https"  ? KvTest::ProxyKind::kHttps
                                          : KvTest::ProxyKind::kNone;
    } else {
      std::fprintf(stderr, "unknown option %s\n", name.c_str());
      return 2;
    }
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  KvTest::CLoopbackPeer peer(options);
  std::printf("listening on 127.0.0.1:%u\n", static_cast<unsigned>(peer.GetPort()));
  std::fflush(stdout);
  size_t shown = 0;
  while (g_stop == 0) {
    if (!peer.WaitForFrameCount(shown + 1, 200)) continue;
    const auto frames = peer.GetFrames();
    for (; shown < frames.size(); ++shown) std::printf("in: %s\n", Printable(frames[shown]).c_str());
    std::fflush(stdout);
  }
  return 0;
}
