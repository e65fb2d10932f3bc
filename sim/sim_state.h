#pragma once
// Shared state of the simulated FTCSPI: adapters, open handles, register
// files, call logs, pending failures. Every access holds the mutex.
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/vrx5120_sim.h"

// FTCSPI's own functions, exported by every build of this library.
#if defined(_WIN32)
#define FTCSPI_EXPORT
#else
#define FTCSPI_EXPORT __attribute__((visibility("default")))
#endif

namespace vrxsim {

using RegisterFile = std::array<std::uint8_t, VRXSIM_REGISTERS>;

struct Adapter {
  std::string name;
  std::uint32_t location = 0;
  bool busy = false;     // open elsewhere: opening it is status 27
  bool unplugs = false;  // gone by the time it is opened
  bool no_sync = false;  // its initialisation fails with status 21
  RegisterFile registers{};
};

struct State {
  State();  // adapters and switches from the environment

  std::mutex mutex;
  std::vector<vrxsim_call> log;
  std::map<std::uint32_t, RegisterFile> chips;              // handles not open
  std::map<std::uint64_t, std::uint32_t> pending_failures;  // call number
  std::uint64_t calls_seen = 0;
  std::uint32_t deviations = 0;
  std::string last_deviation;

  std::vector<Adapter> adapters;                // as listed
  std::map<std::uint32_t, std::uint32_t> open;  // handle -> location
  std::uint32_t next_handle = 0x10000001;
  bool strict_handles = false;
  std::vector<vrxsim_device_call> device_log;
  std::string device_log_path;  // "" when not asked for
  bool halted = false;
};

State& state();
// Takes the mutex for an FTCSPI call; after vrxsim_halt never returns.
std::unique_lock<std::mutex> lock_for_call(State& s);
std::uint64_t now_ns();

// Counts every fixed argument of the call that is not what the library must
// pass. Caller holds the mutex.
void check_fixed_arguments(State& s, const vrxsim_call& call);

// The adapters of a VRXSIM_ADAPTERS text, or nullopt (with why in *error)
// when it is malformed.
std::optional<std::vector<Adapter>> parse_adapters(std::string_view listing,
                                                   std::string* error);

// The adapter with this location, or nullptr. Caller holds the mutex.
Adapter* adapter_at(State& s, std::uint32_t location);
// The adapter that handle has open, or nullptr.
Adapter* adapter_of(State& s, std::uint32_t handle);
// The registers a transfer on handle reaches: its adapter's when it is open,
// else the handle's own file.
RegisterFile& registers_of(State& s, std::uint32_t handle);

// Keeps a device call and appends its line to the device log file.
void log_device_call(State& s, const vrxsim_device_call& call);

}  // namespace vrxsim
