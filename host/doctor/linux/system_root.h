#pragma once
// Where doctor reads the system's files (/sys, /dev, /proc, /etc): under
// the folder that VRX5120_SYSTEM_ROOT names, else at /. Tests point it at a
// tree of their own.
#include <filesystem>
#include <string_view>

namespace vrxtool::doctor {

inline constexpr char kSystemRootVariable[] = "VRX5120_SYSTEM_ROOT";

// absolute ("/sys/bus/usb/devices") under the root.
std::filesystem::path system_path(std::string_view absolute);

}  // namespace vrxtool::doctor
