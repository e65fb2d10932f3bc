// LockedFile with LockFileEx and MoveFileExW.
#include <windows.h>

#include <random>

#include "platform/system_error.h"
#include "run/tool_error.h"
#include "simulator/locked_file.h"
#include "simulator/locked_file_limits.h"

namespace vrxtool {

namespace {

// Call this before any other system call that may change the last error.
std::string reason() { return windows_reason(GetLastError()); }

ToolError not_saved(const std::string& what) {
  return ToolError(kExitAfterSending, what + ": " + reason());
}

// A new file beside target that no one else can have opened: CREATE_NEW
// under a random name fails on anything already there, a link included.
HANDLE create_beside(const std::filesystem::path& target,
                     std::filesystem::path& name) {
  // The generator is seeded once per process, with the process ID mixed in so that two runs differ
  // even on equal random_device values.
  static std::mt19937_64 random(std::random_device{}() ^ GetCurrentProcessId());
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    char suffix[24];
    std::snprintf(
        suffix, sizeof suffix, ".%012llx",
        static_cast<unsigned long long>(random() & 0xffffffffffffULL));
    name = target;
    name += suffix;
    // Share mode 0 keeps everyone else from opening the new file until its handle is closed.
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Only a name already taken leads to another try. Other failures return at once, with the last
    // error left for the caller's message.
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
      return file;
  }
  return INVALID_HANDLE_VALUE;
}

bool write_all(HANDLE file, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    DWORD written = 0;
    // A write may take only part of the text, and the next round goes on from done. One that
    // succeeds with no bytes counts as a failure, since the loop would otherwise never end.
    if (!WriteFile(file, text.data() + done,
                   static_cast<DWORD>(text.size() - done), &written, nullptr) ||
        written == 0)
      return false;
    done += written;
  }
  return true;
}

}  // namespace

void LockedFile::lock(const std::function<void()>& on_wait) {
  // The lock is on a separate file because replace() moves a new file over the target.
  std::filesystem::path name = target_;
  name += ".lock";
  // The open shares all access, so it shuts no one out: each run can open the lock file, and only
  // LockFileEx decides who goes first.
  const HANDLE file =
      CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    throw bad_input("cannot open the lock file " + name.string() + ": " +
                    reason());
  lock_handle_ = file;
  OVERLAPPED whole{};
  // The zeroed OVERLAPPED and the length 1 select the single byte at offset 0, the same for every
  // run. A range may lie beyond the end of the file, so an empty lock file will do.
  if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                 1, 0, &whole))
    return;
  if (GetLastError() == ERROR_LOCK_VIOLATION ||
      GetLastError() == ERROR_IO_PENDING) {
    on_wait();
    OVERLAPPED again{};
    // Without LOCKFILE_FAIL_IMMEDIATELY this call blocks until the other run lets go, as the
    // handle was not opened for overlapped use.
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &again)) return;
  }
  // The reason is taken before unlock(), whose CloseHandle() may change the last error.
  const std::string why = reason();
  unlock();
  throw bad_input("cannot lock " + name.string() + ": " + why);
}

void LockedFile::unlock() noexcept {
  if (lock_handle_ != nullptr) CloseHandle(lock_handle_);  // releases it
  lock_handle_ = nullptr;
}

void LockedFile::check_can_create() const {
  std::filesystem::path name;
  const HANDLE file = create_beside(target_, name);
  if (file == INVALID_HANDLE_VALUE)
    throw bad_input("cannot create a file beside the state file " +
                    target_.string() +
                    " (it is replaced by renaming one "
                    "over it): " +
                    reason());
  // The handle must be closed first: it was opened without FILE_SHARE_DELETE, so the file cannot
  // be deleted while it is open.
  CloseHandle(file);
  DeleteFileW(name.c_str());
}

std::optional<std::string> LockedFile::read() const {
  const HANDLE file =
      CreateFileW(target_.c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // Only a missing file gives nullopt; a missing folder is another error and throws, but the
    // constructor has created the folder by then.
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return std::nullopt;
    throw bad_input("cannot read the state file " + target_.string() + ": " +
                    reason());
  }
  std::string text;
  char buffer[8192];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      const std::string why = reason();
      CloseHandle(file);
      throw bad_input("cannot read the state file " + target_.string() + ": " +
                      why);
    }
    // A successful read of no bytes marks the end of the file, so an empty file gives an empty
    // string.
    if (got == 0) break;
    text.append(buffer, got);
    // The limit is tested after each block, so at most one buffer beyond 16 MiB is ever held.
    if (text.size() > kMaxStateBytes) {
      CloseHandle(file);
      throw state_file_too_large(target_);
    }
  }
  CloseHandle(file);
  return text;
}

void LockedFile::replace(const std::string& text) const {
  std::filesystem::path name;
  const HANDLE file = create_beside(target_, name);
  if (file == INVALID_HANDLE_VALUE)
    throw not_saved("cannot create a file beside the state file " +
                    target_.string());
  const bool written = write_all(file, text) && FlushFileBuffers(file);
  // The error is saved before CloseHandle() can change it, and put back below for not_saved() to
  // read. It means something only when written is false.
  const DWORD error = GetLastError();
  // The file has to be closed before the move, because its handle does not share delete access,
  // which renaming needs.
  CloseHandle(file);
  if (!written) {
    SetLastError(error);
    const ToolError failure = not_saved("cannot write " + name.string());
    DeleteFileW(name.c_str());
    throw failure;
  }
  // The first flag lets the move take the place of an existing file. The second makes the call
  // wait until the move has reached the disk, so no folder is synced afterwards.
  if (!MoveFileExW(name.c_str(), target_.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    // The message is built before DeleteFileW(), which may change the last error.
    const ToolError failure =
        not_saved("cannot rename " + name.string() + " to " + target_.string());
    DeleteFileW(name.c_str());
    throw failure;
  }
}

}  // namespace vrxtool
