#pragma once
// A file a command writes from what it read off the chip (save's register
// table, the register pages of read, apply and write): its path checked
// before the first transfer, the file replaced whole once the reads are done
// (files/replace_file.h: a new file beside it renamed over it).
#include <cstddef>
#include <filesystem>
#include <string>

#include "base/tool_error.h"
#include "calls/session.h"
#include "files/replace_file.h"

namespace vrxtool {

class WrittenFile {
 public:
  // what: "register table"; path: the command's option, read when used;
  // "-" is standard output when dash_is_stdout, else refused.
  WrittenFile(std::string what, const std::string& path, bool dash_is_stdout);

  // Throws ToolError (kExitBadInput) when the path is a folder, or "-" that
  // is not taken; for read_inputs, before anything is opened.
  void check_path() const;
  // Before the first transfer: refuses a closed standard stream, the run's
  // own libraries, and anything files/ refuses, and makes the new file with
  // room for reserve bytes. Throws ToolError (kExitBadInput).
  void prepare(const Session& session, std::size_t reserve);
  // Writes content: standard output through session.out, else the file.
  // done: what happened already, for the message when the file cannot be
  // written ("the registers were read"): ToolError (kExitAfterSending).
  void commit(Session& session, const std::string& content,
              const std::string& done);
  // Whether commit writes to session.out.
  bool to_standard_output() const;

  const std::string& path() const { return path_; }

 private:
  ToolError refusal(const std::string& reason) const;
  void refuse_closed_stream(int descriptor) const;
  void refuse_run_library(const std::filesystem::path& target,
                          const Session& session) const;

  std::string what_;
  const std::string& path_;
  bool dash_is_stdout_;
  vrxfiles::Replacement replacement_;
};

}  // namespace vrxtool
