// The trading server on its own, as a local demo server for the terminal:
//   loopback-peer [--port N] [--user NAME] [--password TEXT] [--greeting CODE]
//                 [--proxy socks4|socks5|https] [--tick-ms N] [--verbose]
// It serves the sample catalog, moves quotes and prints trades every tick
// (500 ms unless told), keeps order books and accepts orders. It prints its
// port as "listening on 127.0.0.1:<port>", and with --verbose every frame it
// receives, until interrupted.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/peer/TradingServer.h"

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

int Usage(const std::string& option) {
  std::fprintf(stderr, "unknown or incomplete option %s\n", option.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  KvTest::TradingServerOptions options;
  options.tickMs = 500;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--verbose") {
      verbose = true;
      continue;
    }
    if (i + 1 >= argc) return Usage(name);
    const std::string value = argv[++i];
    if (name == "--port") {
      const long port = std::strtol(value.c_str(), nullptr, 10);
      if (port < 0 || port > 65535) return Usage(name);
      options.peer.port = static_cast<uint16_t>(port);
    } else if (name == "--user") {
      options.peer.user = value;
    } else if (name == "--password") {
      options.peer.password = value;
    } else if (name == "--greeting") {
      options.peer.greeting = value;
    } else if (name == "--tick-ms") {
      options.tickMs = std::atoi(value.c_str());
    } else if (name == "--proxy") {
      options.peer.proxy = value == "socks4"   ? KvTest::ProxyKind::kSocks4
                           : value == "socks5" ? KvTest::ProxyKind::kSocks5
                           : value == "https"  ? KvTest::ProxyKind::kHttps
                                               : KvTest::ProxyKind::kNone;
    } else {
      return Usage(name);
    }
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  KvTest::CTradingServer server(options);
  std::printf("listening on 127.0.0.1:%u\n", static_cast<unsigned>(server.GetPort()));
  std::fflush(stdout);
  size_t shown = 0;
  while (g_stop == 0) {
    if (!server.Peer().WaitForFrameCount(shown + 1, 200)) continue;
    const auto frames = server.Peer().GetFrames();
    for (; shown < frames.size(); ++shown)
      if (verbose) std::printf("in: %s\n", Printable(frames[shown]).c_str());
    std::fflush(stdout);
  }
  return 0;
}
