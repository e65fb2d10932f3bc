/*
 * Walks the process folders under /proc and reports those with a descriptor that links to the
 * given port, leaving out this process.
 */
#include "doctor/linux/port_holders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "doctor/linux/system_root.h"

namespace vrxtool::doctor {

namespace fs = std::filesystem;

std::vector<PortHolder> processes_holding(const std::string& tty) {
  // Left without the system root, because the link targets are compared as they are read.
  const std::string device = "/dev/" + tty;
  std::vector<PortHolder> holders;
  const int self = static_cast<int>(getpid());
  std::error_code error;
  for (const fs::directory_entry& process :
       fs::directory_iterator(system_path("/proc"), error)) {
    const std::string pid_text = process.path().filename().string();
    if (pid_text.find_first_not_of("0123456789") != std::string::npos) continue;
    const int pid = std::atoi(pid_text.c_str());
    if (pid == self) continue;
    std::error_code fd_error;
    // A folder that may not be read ends the loop at once through fd_error, and that process is
    // skipped.
    for (const fs::directory_entry& fd :
         fs::directory_iterator(process.path() / "fd", fd_error)) {
      std::error_code link_error;
      if (fs::read_symlink(fd.path(), link_error) != device || link_error)
        continue;
      PortHolder holder{pid, ""};
      std::ifstream comm(process.path() / "comm");
      std::getline(comm, holder.name);
      holders.push_back(holder);
      // One entry per process, however many descriptors it has on the port.
      break;
    }
  }
  return holders;
}

}  // namespace vrxtool::doctor
