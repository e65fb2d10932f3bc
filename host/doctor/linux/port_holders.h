#pragma once
// The processes that hold a serial port open (Linux), from the links in
// /proc/PID/fd; only those of this user unless it may read others'.
#include <string>
#include <vector>

namespace vrxtool::doctor {

struct PortHolder {
  int pid = 0;
  std::string name;  // /proc/PID/comm
};

// tty: "ttyUSB0".
std::vector<PortHolder> processes_holding(const std::string& tty);

}  // namespace vrxtool::doctor
