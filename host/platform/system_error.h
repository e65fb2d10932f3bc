#pragma once
// The reason a system call gave, as text for a message.
#include <string>

namespace vrxtool {

// strerror of an errno value: "Permission denied".
std::string errno_reason(int error);
// A GetLastError() value: vrxfiles::windows_reason (files/windows_reason.h).

}  // namespace vrxtool
