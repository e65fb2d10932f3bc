// Interruptions on Windows: the console control handler, which the system
// runs on a thread of its own for every event.
#include <windows.h>

#include <atomic>
#include <cstdio>

#include "process/interruption.h"

namespace vrxtool {

namespace {

// What cmd.exe reports for a program ended by Ctrl-C.
constexpr UINT kControlCExit = 0xC000013AU;

std::atomic<DWORD> interrupting_event{0xffffffffU};

BOOL WINAPI on_console_event(DWORD event) {
  DWORD none = 0xffffffffU;
  if (!interrupting_event.compare_exchange_strong(none, event))
    TerminateProcess(GetCurrentProcess(), kControlCExit);  // the second one
  std::fprintf(stderr, "\nvrx5120: interrupted (%s)\n",
               interruption_name().c_str());
  run_cleanup_actions();
  ExitProcess(kControlCExit);
}

}  // namespace

void install_interruption_handlers() {
  SetConsoleCtrlHandler(on_console_event, TRUE);
}

std::string interruption_name() {
  switch (interrupting_event.load()) {
    case 0xffffffffU:
      return {};
    case CTRL_C_EVENT:
      return "Ctrl-C";
    case CTRL_BREAK_EVENT:
      return "Ctrl-Break";
    case CTRL_CLOSE_EVENT:
      return "console closed";
    default:
      return "logoff or shutdown";
  }
}

}  // namespace vrxtool
