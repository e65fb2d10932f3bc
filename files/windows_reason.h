#pragma once
// The text Windows gives for an error code, for a message.
#include <string>

namespace vrxfiles {

// FormatMessage of a GetLastError() value, without its trailing line end
// and full stop; "error N" where Windows has no text.
std::string windows_reason(unsigned long error);

}  // namespace vrxfiles
