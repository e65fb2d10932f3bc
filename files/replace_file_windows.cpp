// The replacement of a file with CreateFileW, FlushFileBuffers and
// ReplaceFileW (MoveFileExW where there is no file yet), with write-through.
// Handles are never inherited (no bInheritHandle).
#include <windows.h>

#include "files/replace_file_system.h"
#include "files/windows_reason.h"

namespace vrxfiles::system_part {

namespace {

std::string reason(DWORD error = GetLastError()) {
  return vrxfiles::windows_reason(error);
}

HANDLE handle_of(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

bool held_elsewhere(DWORD code) {
  return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ||
         code == ERROR_UNABLE_TO_REMOVE_REPLACED ||
         code == ERROR_USER_MAPPED_FILE;
}

std::string open_elsewhere_reason() {
  return "it is open in another program, which keeps it from being replaced "
         "(close it there first)";
}

bool write_all(HANDLE file, std::string_view content) {
  while (!content.empty()) {
    DWORD written = 0;
    if (!WriteFile(file, content.data(), static_cast<DWORD>(content.size()),
                   &written, nullptr) ||
        written == 0)
      return false;
    content.remove_prefix(written);
  }
  return true;
}

bool file_exists(const std::filesystem::path& target) {
  return GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

std::uint64_t process_id() { return GetCurrentProcessId(); }

std::intptr_t create_exclusive(const std::filesystem::path& name, unsigned,
                               bool* exists_there, std::string* error) {
  // CREATE_NEW fails on anything already there, a link included; no
  // sharing: no one else opens it meanwhile.
  const HANDLE file =
      CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE)
    return reinterpret_cast<std::intptr_t>(file);
  const DWORD code = GetLastError();
  *exists_there = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
  *error = reason(code);
  return -1;
}

bool reserve(std::intptr_t handle, std::uint64_t bytes, std::string* error) {
  FILE_ALLOCATION_INFO allocation{};
  allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(bytes);
  if (SetFileInformationByHandle(handle_of(handle), FileAllocationInfo,
                                 &allocation, sizeof allocation))
    return true;
  // Only a full disk counts: where allocation is not offered (wine,
  // some file systems) the file is written without.
  const DWORD code = GetLastError();
  if (code != ERROR_DISK_FULL && code != ERROR_HANDLE_DISK_FULL) return true;
  *error = reason(code);
  return false;
}

bool names_device(const std::filesystem::path& path) {
  // The system's own spelling of a device name is "\\.\NAME" (NUL,
  // nul.csv, COM1, CONOUT$). Nothing is opened: an open handle would stand
  // in the way of another process replacing the file.
  wchar_t full[MAX_PATH + 1];
  const DWORD length =
      GetFullPathNameW(path.c_str(), MAX_PATH + 1, full, nullptr);
  return length >= 4 && length <= MAX_PATH && full[0] == L'\\' &&
         full[1] == L'\\' && full[2] == L'.' && full[3] == L'\\';
}

bool writable(const std::filesystem::path& target, std::string* error) {
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & FILE_ATTRIBUTE_READONLY) == 0)
    return true;
  *error = "it is read-only";
  return false;
}

bool replaceable(const std::filesystem::path& target, std::string* error) {
  if (!file_exists(target)) return true;
  // What ReplaceFileW needs of the file it replaces: a program that has it
  // open without sharing it (a table open in a spreadsheet) refuses it.
  const HANDLE file =
      CreateFileW(target.c_str(), GENERIC_READ | DELETE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return true;
  }
  const DWORD code = GetLastError();
  *error = held_elsewhere(code) ? open_elsewhere_reason() : reason(code);
  return false;
}

bool put_in_place(std::intptr_t handle, const std::filesystem::path& temporary,
                  const std::filesystem::path& target, std::string_view content,
                  std::string* error) {
  const HANDLE file = handle_of(handle);
  LARGE_INTEGER end{};
  end.QuadPart = static_cast<LONGLONG>(content.size());
  const bool written = write_all(file, content) &&
                       SetFilePointerEx(file, end, nullptr, FILE_BEGIN) &&
                       SetEndOfFile(file) && FlushFileBuffers(file);
  const DWORD code = GetLastError();
  CloseHandle(file);
  if (!written) {
    *error = "cannot write the new file: " + reason(code);
    DeleteFileW(temporary.c_str());
    return false;
  }
  // ReplaceFileW keeps the replaced file's attributes and security; where
  // it fails for another reason than a program holding the file (wine
  // refuses some paths), the new file is renamed over it as it stands.
  const auto move_over = [&] {
    return MoveFileExW(temporary.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  };
  bool replaced = false;
  if (file_exists(target)) {
    replaced = ReplaceFileW(
                   target.c_str(), temporary.c_str(), nullptr,
                   REPLACEFILE_WRITE_THROUGH | REPLACEFILE_IGNORE_MERGE_ERRORS,
                   nullptr, nullptr) != 0;
    if (!replaced && !held_elsewhere(GetLastError())) replaced = move_over();
  } else {
    replaced = move_over();
  }
  if (!replaced) {
    const DWORD failure = GetLastError();
    *error =
        "cannot rename the new file over it: " +
        (held_elsewhere(failure) ? open_elsewhere_reason() : reason(failure));
    DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

void remove_new(std::intptr_t handle, const std::filesystem::path& temporary) {
  CloseHandle(handle_of(handle));
  DeleteFileW(temporary.c_str());
}

bool descriptor_writable(int, std::string* error) {
  *error = "descriptors are not named by paths on Windows";
  return false;
}

bool write_descriptor(int, std::string_view, std::string* error) {
  *error = "descriptors are not named by paths on Windows";
  return false;
}

}  // namespace vrxfiles::system_part
