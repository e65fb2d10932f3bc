#pragma once
// The tool's commands, each run against a loaded library.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "device_handle.h"
#include "library_api.h"
#include "progress.h"
#include "register_table.h"
#include "sim_control.h"

namespace vrxtool {

struct Session {
  const LibraryApi& api;
  DeviceHandle handle;
  const SimControl* sim;  // nullptr with a vendor FTCSPI
  Progress& progress;
  std::ostream& out;  // results; progress and notes go to stderr
};

// Each returns the exit status (kExitOk, or kExitMismatch for a failed
// verify) or throws ToolError.
int run_apply(Session& session, const std::filesystem::path& table,
              bool verify);
int run_read(Session& session, const std::optional<std::string>& target,
             bool all, bool json);
// An empty list of assignments is refused unless zero.
int run_set(Session& session, const std::string& block,
            const std::vector<std::string>& assignments, bool zero = false);
int run_write(Session& session, const std::filesystem::path& config);
int run_demo(Session& session, const std::string& library);

struct GlobalOptions;
// Lists the adapters of the FTCSPI that the library loads; no transfer.
int run_devices(const GlobalOptions& options, bool json, std::ostream& out);

// Shared by apply and demo: sends every row; failed rows are reported and
// the rest still sent. Returns the number of failed rows.
std::size_t send_table(Session& session, const RegisterTable& table,
                       const std::string& name);
// Reads back every register the table wrote and reports differences.
// Returns true if all match.
bool verify_table(Session& session, const RegisterTable& table);

using Registers = std::map<std::uint8_t, std::uint8_t>;

// Shared by read and apply --verify. One read_reg with read_all 1: the
// addressed register, then the 26 of its list.
Registers read_all_registers(Session& session, std::uint8_t address);
// One read_reg with read_all 0.
std::uint8_t read_register(Session& session, std::uint8_t address);

// Shared by write and demo: the nine records, checked whole.
int write_configuration_text(Session& session, const std::string& text,
                             const std::string& name);

}  // namespace vrxtool
