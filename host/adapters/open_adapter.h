#pragma once
// One adapter open and initialised for the run: opened by name and
// location, closed again whatever happens.
#include <cstdint>

#include "adapters/adapter_list.h"
#include "base/tool_error.h"
#include "ftcspi/device_functions.h"
#include "ftcspi/spi_clock.h"

namespace vrxtool {

// The adapter opened but did not initialise (and was closed again):
// kExitCallFailed, told apart from a failed open by its type.
class InitialisationFailed : public ToolError {
 public:
  using ToolError::ToolError;
};

// Opens a listed entry as its listing asks: SPI_OpenEx, or
// SPI_OpenHiSpeedDevice with its channel. FTCSPI's status.
std::uint32_t open_listed(const FtcspiDevices& ftcspi,
                          const ListedAdapter& adapter, std::uint32_t* handle);

class OpenAdapter {
 public:
  // Opens and initialises the adapter, closing it again if initialisation
  // fails. Throws ToolError: kExitNoAdapter when it is gone, cannot be
  // opened or is in use, kExitCallFailed for any other failure of the open,
  // InitialisationFailed when the initialisation fails.
  // simulated: the simulated FTCSPI, whose "device not opened" is a state
  // file it refuses (kExitBadInput).
  OpenAdapter(const FtcspiDevices& ftcspi, const ListedAdapter& adapter,
              SpiClock clock, bool simulated = false);
  ~OpenAdapter();  // closes it if close() did not
  OpenAdapter(const OpenAdapter&) = delete;
  OpenAdapter& operator=(const OpenAdapter&) = delete;

  std::uint32_t handle() const { return handle_; }
  const ListedAdapter& adapter() const { return adapter_; }
  // Closes it; once only. Returns FTCSPI's status.
  std::uint32_t close() noexcept;

 private:
  const FtcspiDevices& ftcspi_;
  ListedAdapter adapter_;
  std::uint32_t handle_ = 0;
  bool open_ = false;
};

}  // namespace vrxtool
