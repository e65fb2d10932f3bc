// The simulated FTCSPI's files with CreateFileW and LockFileEx.
// Handles are never inherited (no bInheritHandle), Windows' close-on-exec.
#include <windows.h>

#include <cstring>

#include "files/windows_reason.h"
#include "sim/platform/files.h"

namespace vrxsim {

namespace {

// The default argument is evaluated at each call, so it must run before CloseHandle or another
// call replaces the last error. Callers that saved the code earlier pass it in.
std::string reason(DWORD error = GetLastError()) {
  return vrxfiles::windows_reason(error);
}

HANDLE handle_of(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

// The header knows no Windows types, so -1 stands for "no handle" on both systems.
std::intptr_t stored(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE
             ? -1
             : reinterpret_cast<std::intptr_t>(handle);
}

void close_handle(std::intptr_t& handle) {
  // Storing -1 afterwards makes a repeated close do nothing, as when unlock is followed by the
  // destructor.
  if (handle != -1) CloseHandle(handle_of(handle));
  handle = -1;
}

// Sharing for delete lets another process rename a new file over one that is open here, or remove
// it.
constexpr DWORD kShareAll =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Locks one byte far past any data, so that the lock never stands in the
// way of reading or writing the file itself.
OVERLAPPED lock_range() {
  OVERLAPPED range{};
  // The high half of the offset set to 1 means byte 4294967296 (4 GiB). Windows allows a lock
  // beyond the end of the file, and its locks do block reads and writes of the locked range by
  // other handles.
  range.OffsetHigh = 1;
  return range;
}

}  // namespace

std::uint64_t process_id() { return GetCurrentProcessId(); }

FileLock::~FileLock() { close_handle(handle_); }

bool FileLock::lock(const std::filesystem::path& target, std::string* error) {
  std::filesystem::path name = target;
  name += ".lock";
  const HANDLE file =
      CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = "cannot open the lock file " + shown(name) + ": " + reason();
    return false;
  }
  OVERLAPPED range = lock_range();
  // Without LOCKFILE_FAIL_IMMEDIATELY this waits for the holder. The arguments 1, 0 are the low
  // and high halves of the length: one byte.
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &range)) {
    *error = "cannot lock " + shown(name) + ": " + reason();
    CloseHandle(file);
    return false;
  }
  // The handle stays open from here on, as closing it gives up the lock.
  handle_ = stored(file);
  return true;
}

std::optional<std::string> read_file(const std::filesystem::path& target,
                                     std::string* error) {
  error->clear();
  const HANDLE file =
      CreateFileW(target.c_str(), GENERIC_READ, kShareAll, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // Saved at once, because the calls that build the message could change the last error.
    const DWORD code = GetLastError();
    // A missing folder counts as a missing file: nullopt with *error left empty.
    if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND)
      *error = "cannot read " + shown(target) + ": " + reason(code);
    return std::nullopt;
  }
  std::string text;
  char buffer[8192];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      *error = "cannot read " + shown(target) + ": " + reason();
      CloseHandle(file);
      return std::nullopt;
    }
    // At the end of a file ReadFile succeeds with 0 bytes, so this is the normal way out of the
    // loop.
    if (got == 0) break;
    text.append(buffer, got);
    // Tested after each piece, so the text exceeds the limit by at most one buffer before it is
    // given up.
    if (text.size() > kMaxStateBytes) {
      *error = shown(target) +
               " is larger than 16 MiB: not a state file of the simulated "
               "FTCSPI";
      CloseHandle(file);
      return std::nullopt;
    }
  }
  CloseHandle(file);
  return text;
}

AdapterLock::~AdapterLock() { unlock(); }

AdapterLock::Result AdapterLock::try_lock(const std::filesystem::path& file,
                                          std::string* error) {
  // An object holds one lock at a time: a further call succeeds without looking at file, and
  // file() keeps the first path.
  if (locked()) return Result::kLocked;
  // Not shared for deleting: while it is held, no Windows program can
  // remove it (a program outside, under wine, still may).
  const HANDLE handle =
      CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    *error = "cannot open the lock file " + shown(file) + ": " + reason();
    return Result::kFailed;
  }
  OVERLAPPED range = lock_range();
  if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                 1, 0, &range)) {
    handle_ = stored(handle);
    file_ = file;
    return Result::kLocked;
  }
  // Taken before shown and CloseHandle can replace it; it decides between busy and failed.
  const DWORD code = GetLastError();
  // Another holder of the byte shows as either code. Busy sets no error text, so the caller must
  // go by the result.
  const bool busy = code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING;
  if (!busy) *error = "cannot lock " + shown(file) + ": " + reason(code);
  CloseHandle(handle);
  return busy ? Result::kBusy : Result::kFailed;
}

void AdapterLock::unlock() { close_handle(handle_); }  // releases the lock

// CloseHandle only: allowed while the loader lock is held.
void AdapterLock::release() noexcept { close_handle(handle_); }

bool AdapterLock::still_at_its_path() const {
  if (!locked()) return false;
  // Volume serial number and file index together identify a file, so equal values mean that the
  // path still leads to the locked one.
  BY_HANDLE_FILE_INFORMATION held{}, named{};
  if (!GetFileInformationByHandle(handle_of(handle_), &held) ||
      held.nNumberOfLinks == 0)
    return false;
  // Asks for attributes only, which needs no access to the data. The flags open a link itself
  // instead of its target, and let a folder be opened too, which then simply doesn't match.
  const HANDLE file = CreateFileW(
      file_.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
      FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool got = GetFileInformationByHandle(file, &named);
  CloseHandle(file);
  return got && held.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
         held.nFileIndexHigh == named.nFileIndexHigh &&
         held.nFileIndexLow == named.nFileIndexLow;
}

std::string AdapterLock::journal() const {
  std::string text;
  if (!locked()) return text;
  char buffer[2048];
  // A zeroed OVERLAPPED reads from offset 0 wherever the file pointer stands. On an empty file
  // such a read fails with an end-of-file error, which leaves text empty as wanted.
  OVERLAPPED at{};
  DWORD got = 0;
  if (ReadFile(handle_of(handle_), buffer, sizeof buffer, &got, &at))
    text.assign(buffer, got);
  return text;
}

bool AdapterLock::set_journal(const std::string& text, std::string* error) {
  const HANDLE file = handle_of(handle_);
  OVERLAPPED at{};
  DWORD written = 0;
  // SetEndOfFile cuts at the file pointer, so the pointer is moved to the new length first. A
  // journal of 300 bytes replaced by 120 has its first 120 overwritten, then the other 180 cut
  // off. Empty text skips the write and is cut to 0.
  LARGE_INTEGER end{};
  end.QuadPart = static_cast<LONGLONG>(text.size());
  if ((!text.empty() &&
       (!WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written,
                   &at) ||
        written != text.size())) ||
      !SetFilePointerEx(file, end, nullptr, FILE_BEGIN) ||
      !SetEndOfFile(file)) {
    *error = reason();
    return false;
  }
  return true;
}

AppendFile::~AppendFile() { close_handle(handle_); }

bool AppendFile::open(const std::filesystem::path& path, std::string* error) {
  // FILE_APPEND_DATA without FILE_WRITE_DATA makes the system put each write at the end of the
  // file, so no seek is needed between processes.
  const HANDLE file =
      CreateFileW(path.c_str(), FILE_APPEND_DATA, kShareAll, nullptr,
                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = reason();
    return false;
  }
  // CreateFileW opens named pipes as well, so the type is checked once the handle exists.
  if (GetFileType(file) == FILE_TYPE_PIPE) {
    *error = "it is a pipe, not a file";
    CloseHandle(file);
    return false;
  }
  handle_ = stored(file);
  return true;
}

bool AppendFile::append(const std::string& line, std::string* error) {
  DWORD written = 0;
  // The whole line goes out in one call; splitting it would let another process's line fall in
  // between.
  if (WriteFile(handle_of(handle_), line.data(),
                static_cast<DWORD>(line.size()), &written, nullptr) &&
      written == line.size())
    return true;
  *error = reason();
  return false;
}

namespace {
std::optional<std::wstring> wide_environment(const char* name) {
  // Widens the name char by char, which is right for ASCII names only.
  const std::wstring wide_name(name, name + std::strlen(name));
  // With no buffer the call returns the size needed, including the final null. Zero is ambiguous,
  // so the last error tells a variable that is not set from one taken as empty.
  const DWORD size = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (size == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::wstring();
  }
  std::wstring value(size, L'\0');
  // This call returns the length without the null: for "abc" size is 4 and got is 3, and the
  // resize drops the extra character.
  const DWORD got =
      GetEnvironmentVariableW(wide_name.c_str(), value.data(), size);
  value.resize(got);
  return value;
}
}  // namespace

std::optional<std::string> environment(const char* name) {
  const auto wide = wide_environment(name);
  if (!wide) return std::nullopt;
  // Goes through path to turn UTF-16 into UTF-8, independent of the process's code page.
  const std::u8string text = std::filesystem::path(*wide).u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

std::optional<std::filesystem::path> environment_path(const char* name) {
  // Built from the wide value directly, so the path needs no conversion.
  const auto wide = wide_environment(name);
  if (!wide) return std::nullopt;
  return std::filesystem::path(*wide);
}

namespace {
std::string own_file_name() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD got = GetModuleFileNameW(nullptr, path.data(),
                                         static_cast<DWORD>(path.size()));
    if (got == 0) return "?";
    // A path that doesn't fit is cut and the buffer's size returned, so only a smaller result is
    // complete. Otherwise the buffer doubles, from 260 to 520 and on, and the call is repeated.
    if (got < path.size()) {
      path.resize(got);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::u8string name = std::filesystem::path(path).filename().u8string();
  return std::string(reinterpret_cast<const char*>(name.data()), name.size());
}
}  // namespace

std::string program_name() {
  // Looked up at the first call and kept; C++ makes this initialisation run once even with several
  // threads.
  static const std::string name = own_file_name();
  return name;
}

void sleep_ms(unsigned ms) { Sleep(ms); }

}  // namespace vrxsim
