// ftdi_emulated_adapter CHIP[,CHIP...] -- COMMAND [ARG...]
//
// Plugs the emulated adapters in (FT2232D, FT2232H, FT232H, FT4232H; each
// on a root port of its own on bus 1, serial numbers FT000001, ...), runs
// COMMAND under umockdev's preload as this emulator's child, serves its USB
// requests until it ends, and exits with its exit status (128 + the signal
// if a signal ended it). SIGINT and SIGTERM are passed on to the command.
// scripts/emulated-adapter runs it for the tool, Python and other programs.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

#include "ftdi/usb_emulator/bed/emulated_usb.h"

using namespace vrx::ftdi::emulator;

namespace {

constexpr int kUsage = 2;

volatile sig_atomic_t child_pid = 0;

void pass_on(int signal_number) {
  if (child_pid > 0) kill(child_pid, signal_number);
}

int usage(const char* why) {
  std::fprintf(stderr,
               "ftdi_emulated_adapter: %s\n"
               "usage: ftdi_emulated_adapter CHIP[,CHIP...] -- COMMAND "
               "[ARG...]\n  CHIP: FT2232D, FT2232H, FT232H or FT4232H\n",
               why);
  return kUsage;
}

bool chip_named(const std::string& name, ChipType& chip) {
  for (const ChipType type : {ChipType::kFt2232D, ChipType::kFt2232H,
                              ChipType::kFt232H, ChipType::kFt4232H}) {
    if (name == chip_info(type).name) {
      chip = type;
      return true;
    }
  }
  return false;
}

std::vector<AdapterSetup> adapters_of(const std::string& list, bool& ok) {
  std::vector<AdapterSetup> out;
  std::stringstream names(list);
  ok = true;
  for (std::string name; std::getline(names, name, ',');) {
    AdapterSetup setup;
    if (!chip_named(name, setup.identity.chip)) {
      ok = false;
      return out;
    }
    const std::size_t n = out.size() + 1;
    char serial[16];
    std::snprintf(serial, sizeof serial, "FT%06zu", n);
    setup.identity.serial = serial;
    setup.ports = {static_cast<std::uint8_t>(n)};
    out.push_back(setup);
  }
  ok = ok && !out.empty() && out.size() <= 15;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || std::strcmp(argv[2], "--") != 0)
    return usage("expected the chips, then --, then a command");
  bool ok = false;
  const std::vector<AdapterSetup> adapters = adapters_of(argv[1], ok);
  if (!ok) return usage("the chips: 1 to 15 names separated by commas");
  reexec_under_umockdev(argc, argv);
  try {
    EmulatedUsb usb;
    for (const AdapterSetup& setup : adapters) usb.plug(setup);

    struct sigaction action = {};
    action.sa_handler = pass_on;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
      std::perror("ftdi_emulated_adapter: fork");
      return 1;
    }
    if (pid == 0) {
      execvp(argv[3], argv + 3);
      std::fprintf(stderr, "ftdi_emulated_adapter: %s: %s\n", argv[3],
                   std::strerror(errno));
      _exit(127);
    }
    child_pid = pid;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ftdi_emulated_adapter: %s\n", e.what());
    return 1;
  }
}
