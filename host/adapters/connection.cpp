/*
 * Holds the one adapter a run talks to and opens it as late as possible. The constructor checks
 * the options, binds FTCSPI and works out a clock; the first device_handle() lists, chooses and
 * opens; close() ends it for good. Those two take the same mutex, so an interruption's close meets
 * either no adapter or a fully opened one, not one half open. With a given handle none of this is
 * needed and the handle is passed straight through.
 */
#include "adapters/connection.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "base/tool_error.h"
#include "core/core_text.h"
#include "ftcspi/status_text.h"
#include "platform/dynamic_library.h"

namespace vrxtool {

AdapterConnection::AdapterConnection(const DynamicLibrary& library,
                                     const ConnectionOptions& options)
    : options_(options) {
  if (options_.handle) {
    if (!options_.device.empty() || !options_.spi_clock.empty())
      throw bad_input(
          "--handle takes a handle that another program opened; --device and "
          "--spi-clock choose an adapter for this run to open: give one or "
          "the other");
    // Statuses still get FTCSPI's own texts where it has them.
    std::string module;
    // A failed bind is passed over: a handle given from outside needs no device functions, and
    // ftcspi_ stays empty.
    if (const auto devices = bind_ftcspi_devices(library, &module))
      use_ftcspi_status_texts(devices->get_error_code_string);
    return;
  }
  if (!options_.device.empty()) choice_ = parse_device_choice(options_.device);
  requested_hz_ = options_.spi_clock.empty()
                      ? kDefaultSpiClockHz
                      : parse_clock_hz(options_.spi_clock);
  ftcspi_ = require_ftcspi_devices(library);
  // Chosen now so that a clock that cannot be had is refused before an adapter is touched; open()
  // chooses again for a high-speed entry.
  spi_clock_ = choose_spi_clock(requested_hz_);
}

std::uint32_t AdapterConnection::device_handle() {
  if (options_.handle) return *options_.handle;
  std::unique_lock lock(mutex_);
  if (closed_) {
    // Interrupted: the adapter is closed and the process about to end.
    lock.unlock();
    // Sleeps without the mutex, which close() and closed_an_adapter() still have to take.
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
  if (!adapter_) open();
  return adapter_->handle();
}

// Caller holds mutex_.
void AdapterConnection::open() {
  std::string note;
  const ListedAdapter chosen =
      choose_adapter(list_adapters(*ftcspi_), choice_, *ftcspi_, &note);
  // Said even with --quiet: the other channel may be the one wired.
  if (!note.empty()) std::cerr << "vrx5120: " << note << "\n";
  if (chosen.high_speed) spi_clock_ = choose_spi_clock(requested_hz_, true);
  // OpenAdapter keeps a reference to *ftcspi_, so ftcspi_ is declared before adapter_ and
  // destroyed after it. If the open throws, adapter_ stays null and the next device_handle() tries
  // again.
  adapter_ = std::make_unique<OpenAdapter>(*ftcspi_, chosen, spi_clock_,
                                           options_.simulated);
  if (!options_.quiet)
    std::cerr << "vrx5120: FTCSPI library: "
              << printable_name(shown_module_path(ftcspi_->module))
              << (options_.simulated ? " (the simulated chip)" : "") << "\n"
              << "vrx5120: adapter " << device_text(chosen)
              << " open, SPI clock " << spi_clock_.hz << " Hz (divisor "
              << spi_clock_.divisor << ")\n";
}

const ListedAdapter* AdapterConnection::adapter() const {
  return adapter_ ? &adapter_->adapter() : nullptr;
}

std::uint32_t AdapterConnection::close() noexcept {
  std::lock_guard lock(mutex_);
  if (closed_) return close_status_;
  // Set even when nothing was opened, so that a later device_handle() cannot open an adapter after
  // all.
  closed_ = true;
  if (!adapter_) return 0;
  closed_an_adapter_ = true;
  close_status_ = adapter_->close();
  return close_status_;
}

bool AdapterConnection::closed_an_adapter() {
  std::lock_guard lock(mutex_);
  return closed_an_adapter_;
}

}  // namespace vrxtool
