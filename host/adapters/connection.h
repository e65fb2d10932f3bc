#pragma once
// The adapter a run's calls reach: the handle --handle gave, or the adapter
// chosen with --device (or the only one), opened and initialised when the
// first call needs it and closed at the end or on an interruption.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "adapters/device_choice.h"
#include "adapters/open_adapter.h"
#include "ftcspi/device_functions.h"
#include "ftcspi/spi_clock.h"
#include "platform/dynamic_library.h"

namespace vrxtool {

struct ConnectionOptions {
  std::optional<std::uint32_t> handle;  // --handle
  std::string device;                   // --device
  std::string spi_clock;                // --spi-clock
  bool quiet = false;
  bool simulated = false;  // the simulated FTCSPI
};

class AdapterConnection {
 public:
  // Unless a handle is given, binds FTCSPI's device functions and chooses
  // the SPI clock; opens nothing. Throws ToolError: kExitBadInput for
  // options that do not go together or a bad --device or --spi-clock,
  // kExitNoLibrary when FTCSPI lacks its device functions.
  AdapterConnection(const DynamicLibrary& library,
                    const ConnectionOptions& options);

  // The handle for the library's calls: the one given, or that of the
  // adapter, which the first call opens. Throws ToolError when there is no
  // adapter to open (see choose_adapter and OpenAdapter). After close() it
  // never returns: the process is about to end.
  std::uint32_t device_handle();

  // FTCSPI's device functions, unless a handle was given.
  const FtcspiDevices* ftcspi() const { return ftcspi_ ? &*ftcspi_ : nullptr; }
  // The adapter opened, if one was.
  const ListedAdapter* adapter() const;
  // Closes the adapter if it is open; for good. FTCSPI's status of that
  // first close, every time.
  std::uint32_t close() noexcept;
  // Whether a close() closed an adapter that was open.
  bool closed_an_adapter();

 private:
  void open();

  ConnectionOptions options_;
  std::optional<FtcspiDevices> ftcspi_;  // when the run opens an adapter
  std::optional<DeviceChoice> choice_;
  std::uint32_t requested_hz_ = 0;  // --spi-clock or the default
  SpiClock spi_clock_;  // for a plain adapter; chosen again for a channel of
                        // a high-speed one
  std::mutex mutex_;    // opening against an interruption's close
  std::unique_ptr<OpenAdapter> adapter_;
  bool closed_ = false;  // never opened again in this run
  bool closed_an_adapter_ = false;
  std::uint32_t close_status_ = 0;
};

}  // namespace vrxtool
