#pragma once
// The time now in UTC, as the files the tool writes say when they were made.
#include <string>

namespace vrxtool {

// "2027-01-04T03:40:07Z"
std::string utc_now();

}  // namespace vrxtool
