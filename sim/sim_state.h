#pragma once
// Shared state of the simulated FTCSPI: adapters, open handles, register
// files, call logs, pending failures. Every access holds the mutex.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sim/platform/files.h"
#include "sim/state/settings.h"
#include "sim/state/state_format.h"
#include "sim/vrx5120_sim.h"

// FTCSPI's own functions, exported by every build of this library.
#if defined(_WIN32)
#define FTCSPI_EXPORT
#else
#define FTCSPI_EXPORT __attribute__((visibility("default")))
#endif

namespace vrxsim {

// The chip types of the high-speed functions (SPI_GetHiSpeedDeviceType).
inline constexpr std::uint32_t kFt2232h = 1;
inline constexpr std::uint32_t kFt4232h = 2;

// One entry of FTCSPI's listings: a FT2232C/D-type adapter, which
// SPI_GetNumDevices lists, or one channel of a FT2232H or FT4232H, which
// only the high-speed functions list.
struct Adapter {
  std::string name;
  std::uint32_t location = 0;
  std::uint32_t high_speed_type = 0;  // 0, kFt2232h or kFt4232h
  // The physical adapter, as vrx5120_get_device_bus_path gives it: the
  // channels of one adapter share it.
  std::string bus_path;
  bool busy = false;     // open elsewhere: opening it is status 27
  bool unplugs = false;  // gone by the time it is opened
  bool no_sync = false;  // its initialisation fails with status 21
  RegisterFile registers{};
  bool opened = false;  // opened before in this process (VRXSIM_RESET)
  // With VRXSIM_STATE: taken at the open, released once the registers are
  // saved; meanwhile its file holds them as they change.
  std::shared_ptr<AdapterLock> lock = std::make_shared<AdapterLock>();
  // The state file (symlinks followed) and the hash of the adapter's line in
  // it as the open found it: what the journal was written against.
  std::filesystem::path target;
  std::string journal_base;
  bool unsaved = false;  // a save failed: newer than the state file
  // Its lock file was removed while this process held it, and another
  // process has taken the adapter since: every transfer on the handle fails
  // with status 27 (why in lost_text) and its close saves nothing.
  bool lost = false;
  std::string lost_text;
};

struct State {
  State();  // adapters and switches from the environment

  // Opens, closes and saves, one at a time: they wait for files and other
  // processes without holding mutex. Taken before mutex.
  std::mutex device_mutex;
  std::mutex mutex;
  Settings settings;
  std::string adapters_error;  // VRXSIM_ADAPTERS malformed: why
  std::vector<vrxsim_call> log;
  std::map<std::uint32_t, RegisterFile> chips;  // handles not open
  // Handles of vrxsim_private_handle: taken even with strict handles.
  std::set<std::uint32_t> private_handles;
  std::uint32_t next_private_handle = 0x51200001;
  std::map<std::uint64_t, std::uint32_t> pending_failures;  // call number
  std::uint64_t calls_seen = 0;
  std::uint32_t deviations = 0;
  std::string last_deviation;

  std::vector<Adapter> adapters;                // as listed
  std::map<std::uint32_t, std::uint32_t> open;  // handle -> location
  // Open handles initialised successfully since their open: the others'
  // transfers are refused with status 3, device not opened.
  std::set<std::uint32_t> initialised;
  // High-speed handles with divide-by-5 on (at open, until an
  // initialisation or SPI_TurnOff...).
  std::set<std::uint32_t> divide_by_five;
  // Whose index vrx5120_get_device_bus_path takes: the listing of the
  // latest count call.
  bool high_speed_listed_last = false;
  std::uint32_t next_handle = 0x10000001;
  bool strict_handles = false;
  std::vector<vrxsim_device_call> device_log;
  std::filesystem::path device_log_path;  // empty when not asked for
  bool halted = false;

  AppendFile call_log;  // VRXSIM_LOG, opened at the first transfer
  bool call_log_failed = false;
  std::string call_log_error;  // why, for the closes that follow
  bool journal_failed = false;
  // The text for a status of the latest open or close refused for its state
  // file (3, 4): what get_error_code_string gives.
  std::map<std::uint32_t, std::string> status_texts;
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

// The entries a listing shows, in order: SPI_GetNumDevices' (high_speed
// false) or SPI_GetNumHiSpeedDevices'. Caller holds the mutex.
std::vector<Adapter*> listed(State& s, bool high_speed);

// An open of name at location among a listing's entries, as SPI_OpenEx
// (high_speed false) and SPI_OpenHiSpeedDevice make it, logged; its status,
// and *handle on success. Takes the locks itself.
std::uint32_t open_listed(State& s, bool high_speed, const char* name,
                          std::uint32_t location, std::uint32_t* handle);

// The adapter with this location, or nullptr. Caller holds the mutex.
Adapter* adapter_at(State& s, std::uint32_t location);
// The adapter that handle has open, or nullptr.
Adapter* adapter_of(State& s, std::uint32_t handle);
// The registers a transfer on handle reaches: its adapter's when it is open,
// else the handle's own file.
RegisterFile& registers_of(State& s, std::uint32_t handle);

// Keeps a device call and appends its line to the device log file.
void log_device_call(State& s, const vrxsim_device_call& call);
// Appends a transfer's line to the call log (VRXSIM_LOG). Caller holds the
// mutex.
void log_transfer(State& s, const vrxsim_call& call);
// Once the call log failed: every close from then on gives status 4 with
// this text (the adapter closed and saved all the same). Caller holds the
// mutex.
std::string call_log_failure(const State& s);
// The call log's line of a transfer: "write 0x01 0xb3", "read 0x97 -> 0x5a",
// " (status N)" after one that failed.
std::string describe_transfer(const vrxsim_call& call);

// Called after an open adapter's registers changed: its journal keeps them.
// Caller holds the mutex.
void registers_changed(State& s, Adapter& adapter);

}  // namespace vrxsim
