// The file ops: a file replaced whole through the one file-replacing
// routine (files/), prepared before the first transfer and committed after
// the last, so that a bad path is refused before anything is sent.
#include <map>
#include <memory>
#include <mutex>

#include "abi/dispatch.h"
#include "files/replace_file.h"
#include "text/core_error.h"

namespace vrxcore {

namespace {

struct Prepared {
  std::mutex mutex;
  std::uint64_t next = 1;
  std::map<std::uint64_t, std::unique_ptr<vrxfiles::Replacement>> open;
};

Prepared& prepared() {
  static Prepared files;
  return files;
}

std::filesystem::path path_of(std::string_view bytes) {
#ifdef _WIN32
  // UTF-8, as every text of a request.
  return std::filesystem::path(std::u8string(
      reinterpret_cast<const char8_t*>(bytes.data()), bytes.size()));
#else
  return std::filesystem::path(std::string(bytes));
#endif
}

std::unique_ptr<vrxfiles::Replacement> take(const Json& request) {
  const std::uint64_t ticket = number_argument(request, "ticket", UINT64_MAX);
  Prepared& files = prepared();
  const std::lock_guard lock(files.mutex);
  const auto found = files.open.find(ticket);
  if (found == files.open.end())
    throw bad_input("vrx5120 core: bad request: no file prepared as ticket " +
                    std::to_string(ticket));
  std::unique_ptr<vrxfiles::Replacement> replacement = std::move(found->second);
  files.open.erase(found);
  return replacement;
}

}  // namespace

// data: the path. {"reserve": bytes, "descriptors": bool, "refuse": [{"path",
// "what"}]} -> {"ticket", "descriptor"}; a refusal's message is the reason
// alone ("it is a folder"), for the caller to put after its own words.
Json op_file_prepare(const Json& request, std::string_view data) {
  vrxfiles::ReplaceOptions options;
  if (request.contains("reserve"))
    options.reserve = number_argument(request, "reserve", 1U << 30);
  options.descriptors = flag_argument(request, "descriptors");
  auto replacement = std::make_unique<vrxfiles::Replacement>();
  std::string reason;
  if (!replacement->prepare(path_of(data), options, &reason))
    throw bad_input(reason);
  if (const auto refuse = request.find("refuse"); refuse != request.end()) {
    for (const Json& other : *refuse) {
      std::error_code error;
      const std::string file = text_argument(other, "path");
      if (!file.empty() && replacement->descriptor() == -1 &&
          std::filesystem::equivalent(replacement->target(), path_of(file),
                                      error))
        throw bad_input("it is " + text_argument(other, "what") +
                        " of this run");
    }
  }
  const int descriptor = replacement->descriptor();
  Prepared& files = prepared();
  const std::lock_guard lock(files.mutex);
  const std::uint64_t ticket = files.next++;
  files.open.emplace(ticket, std::move(replacement));
  return {{"ticket", ticket}, {"descriptor", descriptor}};
}

// data: the whole content. The target is as it was on a failure.
Json op_file_commit(const Json& request, std::string_view data) {
  const std::unique_ptr<vrxfiles::Replacement> replacement = take(request);
  std::string reason;
  if (!replacement->commit(data, &reason)) throw bad_input(reason);
  return Json::object();
}

Json op_file_abandon(const Json& request, std::string_view) {
  take(request)->abandon();
  return Json::object();
}

}  // namespace vrxcore
