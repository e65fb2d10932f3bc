#pragma once
// What every command runs in: the loaded library, the simulated chip's state
// carried between runs, and the test aids.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dynamic_library.h"
#include "library_api.h"
#include "sim_control.h"
#include "state_file.h"

namespace vrxtool {

struct GlobalOptions {
  std::string library;  // empty: next to the program, else the loader's search
  std::uint32_t handle = 1;
  std::string state;  // empty: default_state_path()
  bool reset = false;
  bool quiet = false;
  std::string sim_log;  // test aid: every FTCSPI call, a line each
  std::vector<std::string> sim_fail;  // test aid: "N:STATUS"
};

class ChipSession {
 public:
  // Loads and binds the library; on the simulated chip, loads the state
  // (unless private_chip or reset) and arms the injected failures.
  ChipSession(const GlobalOptions& options, bool private_chip);

  const LibraryApi& api() const { return api_; }
  const SimControl* sim() const { return sim_ ? &*sim_ : nullptr; }
  std::string library_path() const { return library_->path().string(); }
  const std::filesystem::path& state_path() const { return state_path_; }

  // Saves the state and writes the call log; runs after the command,
  // whether it succeeded or not.
  void finish();

 private:
  GlobalOptions options_;
  bool private_chip_;
  std::unique_ptr<DynamicLibrary> library_;
  LibraryApi api_{};
  std::optional<SimControl> sim_;
  std::filesystem::path state_path_;
  ChipStates states_;
};

// The library file the tool loads when --library is not given.
std::filesystem::path default_library_path();

}  // namespace vrxtool
