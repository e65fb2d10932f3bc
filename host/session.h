#pragma once
// What every command runs in: the loaded library, the adapter the run opens
// (or the handle it was given), the simulated chip's state carried between
// runs, and the test aids.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "adapters.h"
#include "device_choice.h"
#include "dynamic_library.h"
#include "ftcspi_device_api.h"
#include "interruption.h"
#include "library_api.h"
#include "locked_file.h"
#include "sim_control.h"
#include "state_file.h"

namespace vrxtool {

struct GlobalOptions {
  std::string library;  // empty: next to the program, else the loader's search
  std::string ftcspi;   // --ftcspi: FTCSPI library loaded first, by path
  // Given: every call gets this handle, and no adapter is opened or closed.
  std::optional<std::uint32_t> handle;
  std::string device;     // --device: "#0", a name or name@location
  std::string spi_clock;  // --spi-clock: Hz, "" for the default
  std::string state;      // empty: default_state_path()
  bool reset = false;
  bool quiet = false;
  std::string sim_log;  // test aid: every FTCSPI call, a line each
  std::vector<std::string> sim_fail;  // test aid: "N:STATUS"
};

class ChipSession {
 public:
  // Loads and binds the library and, unless a handle is given, FTCSPI's
  // device functions (the SPI clock is chosen here); on the simulated chip,
  // opens the call log, locks and loads the state (unless private_chip;
  // reset starts from zeros) and arms the injected failures. Every file the
  // run will write is checked here, before anything is sent: what goes wrong
  // throws ToolError (kExitBadInput). The state stays locked until the
  // session ends, and an interruption saves it and closes the adapter (see
  // interruption.h).
  ChipSession(const GlobalOptions& options, bool private_chip);

  // The handle for the library's calls: the one given, or that of the
  // adapter chosen with --device (or the only one), which the first call
  // opens and initialises. Throws ToolError when there is no adapter to
  // open (see choose_adapter and OpenAdapter).
  std::uint32_t device_handle();

  const LibraryApi& api() const { return api_; }
  const SimControl* sim() const { return sim_ ? &*sim_ : nullptr; }
  std::string library_path() const { return library_->path().string(); }
  std::filesystem::path state_path() const;

  // Writes the call log and saves the state if the run changed it, then
  // closes the adapter; runs after the command, whether it succeeded or not.
  // Throws ToolError: kExitAfterSending when a file cannot be written,
  // kExitCallFailed when the adapter does not close.
  void finish();

 private:
  void open_call_log();
  void open_state();
  // Both write what the chip holds and return the number of transfers.
  std::size_t write_call_log();
  bool save_state();
  void save_on_interruption() noexcept;
  void save_sent_state() noexcept;
  void prepare_device();
  void open_adapter();
  // Closes the adapter if it is open; FTCSPI's status.
  std::uint32_t close_adapter() noexcept;

  GlobalOptions options_;
  bool private_chip_;
  std::unique_ptr<DynamicLibrary> library_;
  LibraryApi api_{};
  std::optional<SimControl> sim_;
  std::ofstream call_log_;
  std::unique_ptr<LockedFile> state_file_;
  std::optional<std::string> state_text_;  // as read; nullopt: no file
  ChipStates states_;
  std::mutex finishing_;  // finish() against an interruption
  bool finished_ = false;
  std::optional<FtcspiDevices> ftcspi_;  // when the run opens an adapter
  std::optional<DeviceChoice> device_choice_;
  SpiClock spi_clock_;
  std::mutex adapter_mutex_;  // opening against an interruption's close
  std::unique_ptr<OpenAdapter> adapter_;
  bool adapter_closed_ = false;      // never opened again in this run
  std::optional<ChipKey> chip_key_;  // whose registers the calls reach
  // Declared last: registered once the rest is set up, unregistered first.
  std::unique_ptr<CleanupAction> on_interruption_;
};

// The library file the tool loads when --library is not given.
std::filesystem::path default_library_path();

}  // namespace vrxtool
