#pragma once
// Whether a new file can be made at a path: made exclusively (never over
// one that exists) and removed again; and a file replaced whole.
#include <filesystem>
#include <string>
#include <string_view>

namespace vrxtool {

// Tries a file of a name of its own in folder, starting with stem (runs at
// once each make their own). "" when it could, else the system's reason.
std::string try_new_file_in(const std::filesystem::path& folder,
                            const std::string& stem);

// Writes content to a new file beside path, flushes it to the disk and
// renames it over path: a reader sees the old file or the new one, never a
// part. "" when it could, else the system's reason (path left as it was).
std::string replace_file(const std::filesystem::path& path,
                         std::string_view content);

}  // namespace vrxtool
