#pragma once
// The call log as the run prepares it for the simulated FTCSPI, which
// appends to it: emptied with room taken for its first lines, and never the
// file the run's own standard output or error writes to.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vrxtool {

// 1 or 2 when path is the regular file that standard output or error is
// open on (log lines appended there and results written at their own offset
// would overwrite each other); nullopt otherwise.
std::optional<int> standard_stream_file(const std::filesystem::path& path);

// Empties path (creating it) and takes reserve bytes of disk space beyond
// its end, which appends then fill; a device is opened and left as it is.
// "" when it could, else the system's reason.
std::string empty_for_appending(const std::filesystem::path& path,
                                std::uint64_t reserve);

}  // namespace vrxtool
