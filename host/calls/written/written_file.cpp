/*
 * Writes a command's result to a file that is replaced whole, or to standard output. The calls
 * have an order: check_path with the inputs, prepare before the first transfer, commit once the
 * content is complete. What prepare finds out about the path stays in replacement_ and decides
 * where commit writes.
 */
#include "calls/written/written_file.h"

#include "core/core_text.h"
#include "process/standard_streams.h"

namespace vrxtool {

// path_ is a reference: the caller's string must outlive this object, and may be filled in after
// construction.
WrittenFile::WrittenFile(std::string what, const std::string& path,
                         bool dash_is_stdout)
    : what_(std::move(what)), path_(path), dash_is_stdout_(dash_is_stdout) {}

bool WrittenFile::to_standard_output() const {
  // A path other than "-" can also lead to descriptor 1, which is known only after prepare.
  return path_ == "-" || replacement_.descriptor() == 1;
}

ToolError WrittenFile::refusal(const std::string& reason) const {
  return bad_input("cannot write " + what_ + " " + printable_name(path_) +
                   ": " + reason);
}

void WrittenFile::check_path() const {
  if (path_ == "-") {
    if (!dash_is_stdout_)
      throw refusal(
          "standard output has the command's own results: give a file");
    return;
  }
  // With an error code, a path that does not exist yet gives false instead of throwing.
  std::error_code error;
  if (std::filesystem::is_directory(path_, error))
    throw refusal("it is a folder");
}

// Closed when the program started, it is /dev/null: the file would go
// nowhere.
void WrittenFile::refuse_closed_stream(int descriptor) const {
  static constexpr const char* kNames[] = {"standard input", "standard output",
                                           "standard error"};
  // The range is tested first because descriptor indexes kNames, which has entries for 0 to 2
  // only.
  if (descriptor >= 0 && descriptor <= 2 && standard_stream_closed(descriptor))
    throw refusal(std::string(kNames[descriptor]) +
                  " is closed (vrx5120 was started without it)");
}

// The libraries this run has loaded are no files to write.
void WrittenFile::refuse_run_library(const std::filesystem::path& target,
                                     const Session& s) const {
  const std::pair<const std::string&, const char*> libraries[] = {
      {s.library, "the VRX5120 library"}, {s.ftcspi, "the FTCSPI library"}};
  for (const auto& [file, what] : libraries) {
    std::error_code error;
    // equivalent compares the files themselves, so a link to the library is caught too; if the
    // comparison fails it gives false.
    if (!file.empty() && std::filesystem::equivalent(target, file, error))
      throw refusal(std::string("it is ") + what + " of this run");
  }
}

void WrittenFile::prepare(const Session& s, std::size_t reserve) {
  check_path();
  if (path_ == "-") {
    refuse_closed_stream(1);
    return;
  }
  vrxfiles::ReplaceOptions options;
  options.descriptors = true;
  options.reserve = reserve;
  std::string reason;
  if (!replacement_.prepare(path_, options, &reason)) throw refusal(reason);
  // An open descriptor is checked as a stream; otherwise there is a target file to compare with
  // the libraries.
  if (replacement_.descriptor() != -1)
    refuse_closed_stream(replacement_.descriptor());
  else
    refuse_run_library(replacement_.target(), s);
}

void WrittenFile::commit(Session& s, const std::string& content,
                         const std::string& done) {
  if (to_standard_output()) {
    s.out << content;
    return;
  }
  std::string reason;
  if (!replacement_.commit(content, &reason))
    throw ToolError(kExitAfterSending, done + ", but the " + what_ + " " +
                                           printable_name(path_) +
                                           " could not be written: " + reason);
}

}  // namespace vrxtool
