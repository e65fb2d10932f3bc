#pragma once
// The adapters FTCSPI lists, and one of them open and initialised for the
// run: opened by name and location, closed again whatever happens.
#include <cstdint>
#include <string>
#include <vector>

#include "ftcspi_device_api.h"
#include "tool_error.h"

namespace vrxtool {

struct ListedAdapter {
  std::uint32_t index = 0;
  std::string name;
  std::uint32_t location = 0;
};

// A location ID as the tool shows it: "0x101".
std::string location_text(std::uint32_t location);
// What --device takes to name it: "VRX5120 Sim A@0x101".
std::string device_text(const ListedAdapter& adapter);
// Its name with control bytes escaped, for messages and listings.
std::string shown_name(const ListedAdapter& adapter);
// "  #0  VRX5120 Sim A@0x101" lines, one per adapter.
std::string adapter_lines(const std::vector<ListedAdapter>& adapters);

// The error when FTCSPI lists no adapter at all (kExitNoAdapter).
ToolError no_adapter_found();

// Every adapter FTCSPI lists now. Throws ToolError (kExitCallFailed) when
// FTCSPI fails to list them.
std::vector<ListedAdapter> list_adapters(const FtcspiDevices& ftcspi);

// The SPI clock asked for and the divisor that gives it.
struct SpiClock {
  std::uint32_t divisor = 0;
  std::uint32_t hz = 0;
};

class OpenAdapter {
 public:
  // Opens and initialises the adapter, closing it again if initialisation
  // fails. Throws ToolError: kExitNoAdapter when it is gone, cannot be
  // opened or is in use, kExitCallFailed for any other failure.
  OpenAdapter(const FtcspiDevices& ftcspi, const ListedAdapter& adapter,
              SpiClock clock);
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
