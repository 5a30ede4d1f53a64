// vorl-demo-site: the demo operator's login page, payment, service and game pages on loopback, for
// trying the client without an operator. Every request is written to the log.
#include <glib-unix.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "build_config.h"
#include "demo_site.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: vorl-demo-site [--operator ADDR:PORT] [--payment ADDR:PORT] [--game ADDR:PORT]\n"
               "                      [--hostile ADDR:PORT] [--log FILE] [--remote] [--login-delay-ms N]\n"
               "Serves the demo operator on loopback; the hosts default to the build's settings.\n"
               "--remote lets pages take actions posted to /__remote/push?role=login|game (tour, tests).\n");
}

}  // namespace

// Hosts start from the build's settings and each flag overrides one; the hostile host and the log
// path stay empty unless given.
int main(int argc, char** argv) {
  demo::SiteOptions options;
  options.product_name = build_config::kProductName;
  options.operator_host = build_config::kOperatorHost;
  options.payment_host = build_config::kPaymentHost;
  options.game_host = build_config::kGameHost;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the flag's value by moving i past it; a flag given last with no value prints the usage
    // and exits with status 2.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        Usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--operator") {
      options.operator_host = value();
    } else if (arg == "--payment") {
      options.payment_host = value();
    } else if (arg == "--game") {
      options.game_host = value();
    } else if (arg == "--hostile") {
      options.hostile_host = value();
    } else if (arg == "--log") {
      options.log_path = value();
    } else if (arg == "--remote") {
      options.remote_control = true;
    } else if (arg == "--login-delay-ms") {
      // atoi yields 0 for text that is not a number, so a bad value leaves the login page without
      // delay.
      options.login_delay = std::chrono::milliseconds(std::atoi(value().c_str()));
    } else {
      Usage();
      return 2;
    }
  }

  demo::DemoSite site(options);
  std::string error;
  // Start fails when a host is not on loopback or its port is taken; the process then exits with
  // status 1.
  if (!site.Start(&error)) {
    std::fprintf(stderr, "vorl-demo-site: %s\n", error.c_str());
    return 1;
  }
  std::printf("vorl-demo-site ready: http://%s/game/s/wdAccess/?name=vorl\n", options.operator_host.c_str());
  // Flushed at once, since stdout is buffered when piped and a caller waiting for this line would
  // otherwise stall.
  std::fflush(stdout);

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  // The unary plus turns the captureless lambda into the plain function pointer GLib expects;
  // G_SOURCE_REMOVE drops the handler after its first signal.
  auto quit = +[](gpointer data) -> gboolean {
    g_main_loop_quit(static_cast<GMainLoop*>(data));
    return G_SOURCE_REMOVE;
  };
  g_unix_signal_add(SIGINT, quit, loop);
  g_unix_signal_add(SIGTERM, quit, loop);
  // Blocks until SIGINT or SIGTERM while the site serves from its own thread.
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  site.Stop();
  return 0;
}
