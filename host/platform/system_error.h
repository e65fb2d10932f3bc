#pragma once
// The reason a system call gave, as text for a message.
#include <string>

namespace vrxtool {

// strerror of an errno value: "Permission denied".
std::string errno_reason(int error);

#ifdef _WIN32
// FormatMessage of a GetLastError() value, without its trailing line end.
std::string windows_reason(unsigned long error);
#endif

}  // namespace vrxtool
