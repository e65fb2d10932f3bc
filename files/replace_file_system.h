#pragma once
// What replace_file.cpp asks of each system (replace_file_posix.cpp,
// replace_file_windows.cpp). Handles are file descriptors on POSIX and
// HANDLEs on Windows, -1 for none.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vrxfiles::system_part {

std::uint64_t process_id();

// A new file at name that no one else can have opened (never through a
// symlink), close-on-exec, on POSIX at descriptor 3 or above. -1 with
// *exists set when something is at name, else -1 with the reason.
std::intptr_t create_exclusive(const std::filesystem::path& name, unsigned mode,
                               bool* exists, std::string* error);

// Takes bytes of disk space for the file from its start.
bool reserve(std::intptr_t handle, std::uint64_t bytes, std::string* error);

// Windows: path is a name the system keeps for a device. POSIX: false
// (what is there shows in its status).
bool names_device(const std::filesystem::path& path);

// Windows: target is open in another program that keeps it from being
// replaced. POSIX: always true.
bool replaceable(const std::filesystem::path& target, std::string* error);

// Whether this user may write target, where it exists: POSIX access(W_OK)
// (refused with "it is read-only"; other faults are left to the making of
// the new file beside it), Windows the read-only attribute.
bool writable(const std::filesystem::path& target, std::string* error);

// Writes content into the new file (cut to its size), flushes it, gives it
// target's mode and owner when target exists, closes it and renames it over
// target, then flushes the folder. Always closes handle; on failure removes
// the new file.
bool put_in_place(std::intptr_t handle, const std::filesystem::path& temporary,
                  const std::filesystem::path& target, std::string_view content,
                  std::string* error);

void remove_new(std::intptr_t handle, const std::filesystem::path& temporary);

// An open descriptor that can be written; POSIX only.
bool descriptor_writable(int descriptor, std::string* error);
bool write_descriptor(int descriptor, std::string_view content,
                      std::string* error);

}  // namespace vrxfiles::system_part
