// What LockedFile does the same on every system.
#include "simulator/locked_file.h"

#include <system_error>

#include "platform/system_error.h"
#include "run/tool_error.h"

namespace vrxtool {

namespace {
constexpr int kMaxLinks = 40;
}

std::filesystem::path follow_symlinks(const std::filesystem::path& path) {
  std::filesystem::path current = path;
  for (int links = 0;; ++links) {
    std::error_code error;
    // A missing file ends the walk as well, so a link to a file not yet created yields the place
    // where it will be made.
    if (!std::filesystem::is_symlink(current, error) || error) return current;
    // The test comes after another link is found: 40 links are followed and the 41st is refused,
    // which also ends a loop such as a to b to a.
    if (links == kMaxLinks)
      throw bad_input("state file " + path.string() +
                      ": too many levels of symbolic links");
    const std::filesystem::path link =
        std::filesystem::read_symlink(current, error);
    if (error)
      throw bad_input("cannot follow the symbolic link " + current.string() +
                      ": " + error.message());
    // A relative link counts from the folder that holds it: /a/s pointing to ../b/f becomes
    // /a/../b/f.
    current = link.is_absolute() ? link : current.parent_path() / link;
  }
}

LockedFile::LockedFile(const std::filesystem::path& path,
                       const std::function<void()>& on_wait)
    : target_(follow_symlinks(path)) {
  std::error_code error;
  if (std::filesystem::is_directory(target_, error))
    throw bad_input("state file " + target_.string() +
                    " is a folder; --state takes a file");
  // Never a device or a pipe: it would be replaced by a file, or block.
  if (std::filesystem::exists(target_, error) &&
      !std::filesystem::is_regular_file(target_, error))
    throw bad_input("state file " + target_.string() +
                    " is not a regular file; --state takes a file");
  if (target_.has_parent_path()) {
    std::filesystem::create_directories(target_.parent_path(), error);
    if (error)
      throw bad_input("cannot create the folder of the state file " +
                      target_.parent_path().string() + ": " + error.message());
  }
  lock(on_wait);
  // The destructor does not run for an object whose constructor throws, so the lock has to be
  // released here.
  try {
    check_can_create();
  } catch (...) {
    unlock();
    throw;
  }
}

LockedFile::~LockedFile() { unlock(); }

}  // namespace vrxtool
