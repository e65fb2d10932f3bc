#pragma once
// Whether a new file can be made at a path: made exclusively (never over
// one that exists) and removed again.
#include <filesystem>
#include <string>

namespace vrxtool {

// Tries a file of a name of its own in folder, starting with stem (runs at
// once each make their own). "" when it could, else the system's reason.
std::string try_new_file_in(const std::filesystem::path& folder,
                            const std::string& stem);

}  // namespace vrxtool
