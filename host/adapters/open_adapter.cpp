/*
 * Opens one listed adapter, initialises it with the clock's divisor and closes it no more than
 * once. The constructor turns FTCSPI's open statuses into ToolErrors whose exit status tells an
 * adapter that cannot be had from a call that failed. open_ says that handle_ is still owed a
 * close; close() clears it, so the destructor may follow an explicit close().
 */
#include "adapters/open_adapter.h"

#include "base/tool_error.h"
#include "ftcspi/status_text.h"
#include "spi/ftcspi_status.h"

namespace vrxtool {

using namespace vrx::spi;

// FTCSPI gets copies of the name and channel, so what it writes there leaves the listed entry as
// it was for messages and later opens.
std::uint32_t open_listed(const FtcspiDevices& ftcspi,
                          const ListedAdapter& adapter, std::uint32_t* handle) {
  std::string name = adapter.name;  // FTCSPI takes a writable name
  if (!adapter.high_speed)
    return ftcspi.open_ex(name.data(), adapter.location, handle);
  std::string channel = adapter.channel;  // and upper-cases the channel
  return ftcspi.open_hi_speed_device(name.data(), adapter.location,
                                     channel.data(), handle);
}

OpenAdapter::OpenAdapter(const FtcspiDevices& ftcspi,
                         const ListedAdapter& adapter, SpiClock clock,
                         bool simulated)
    : ftcspi_(ftcspi), adapter_(adapter) {
  const std::uint32_t opened = open_listed(ftcspi, adapter, &handle_);
  const std::string which = "adapter " + device_text(adapter);
  switch (opened) {
    case kFtcSuccess:
      break;
    case kFtcDeviceNotFound:
    case kFtcInvalidDeviceName:
    case kFtcInvalidLocationId:
      throw ToolError(kExitNoAdapter,
                      which + " is gone (unplugged since it was listed?): " +
                          describe_ftcspi_status(opened) +
                          "; vrx5120 devices lists what is there now");
    case kFtcDeviceNotOpened:
      if (simulated)
        throw bad_input(
            which + " could not be opened: " + describe_ftcspi_status(opened));
      throw ToolError(kExitNoAdapter,
                      which +
                          " could not be opened (unplugged, no access, or "
                          "held by a driver): " +
                          describe_ftcspi_status(opened));
    case kFtcDeviceInUse:
      // The simulated FTCSPI names the holder itself: another process, or
      // another load of it in this one.
      throw ToolError(
          kExitNoAdapter,
          which +
              (simulated ? " is in use: " : " is in use by another program: ") +
              describe_ftcspi_status(opened));
    default:
      throw ToolError(kExitCallFailed, "opening " + which + " failed: " +
                                           describe_ftcspi_status(opened));
  }
  // From here on the handle has to be given back; the throws above need no close, as nothing was
  // opened.
  open_ = true;
  const std::uint32_t initialised = ftcspi.init_device(handle_, clock.divisor);
  if (initialised != kFtcSuccess) {
    // Closed by hand, because a constructor that throws gets no destructor call. The status in the
    // message was saved before this and is the initialisation's, not the close's.
    close();
    throw InitialisationFailed(
        kExitCallFailed, "initialising " + which +
                             " failed: " + describe_ftcspi_status(initialised));
  }
}

OpenAdapter::~OpenAdapter() { close(); }

std::uint32_t OpenAdapter::close() noexcept {
  // A repeated call returns success, not the first close's status; AdapterConnection keeps that
  // one in close_status_.
  if (!open_) return kFtcSuccess;
  // Cleared before the call, so that a close that fails is not tried again by the destructor.
  open_ = false;
  return ftcspi_.close(handle_);
}

}  // namespace vrxtool
