#pragma once
// The USB transport served by MPSSE engine models instead of libftdi1:
// adapters with an SPI target each, a virtual clock (sleeps and latency
// periods advance it, nothing waits), a log of every USB operation, and
// failures to inject.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ftdi/model/mpsse_engine.h"
#include "ftdi/model/spi_target.h"
#include "ftdi/usb/usb_transport.h"

namespace vrx::ftdi::model {

struct UsbOperation {
  enum Kind { kReset, kFlush, kLatency, kBitMode, kWrite, kRead, kClose };
  Kind kind;
  std::vector<std::uint8_t> bytes;  // written, read, or the arguments
};

struct Counters {
  std::uint32_t writes = 0;
  std::uint32_t reads = 0;  // read_some calls
  std::uint32_t sleeps = 0;
  std::uint64_t slept_ms = 0;
  std::uint64_t bytes_written = 0;
};

struct ModelAdapter {
  std::string product = "Dual RS232";
  std::uint32_t location_id = 0x01200001;
  bool high_speed = false;
  SpiTarget target;
  std::unique_ptr<MpsseEngine> engine;
  bool mpsse = false;
  std::uint8_t latency_ms = 16;
  std::uint64_t uart_bytes = 0;  // written outside MPSSE mode
  bool open = false;
};

class ModelBus final : public UsbBus {
 public:
  ModelBus();
  // No adapters, clock at 0, empty log, nothing injected.
  void clear();
  ModelAdapter& add_adapter(const std::string& product,
                            std::uint32_t location_id, bool high_speed);
  ModelAdapter& adapter(std::size_t index) { return *adapters_.at(index); }

  std::vector<UsbOperation>& log() { return log_; }
  Counters& counters() { return counters_; }
  // The nth USB operation from now (1 = the next) fails with this status.
  void fail_operation(std::uint32_t nth, std::uint32_t status);
  // Bit mode 2 is refused silently: the chip stays a UART.
  bool mpsse_never_starts = false;
  // The engine's answer to this probe is lost (0 = none).
  std::uint8_t lose_echo_of = 0;
  std::uint32_t open_status = 0;  // what opening returns

  std::uint32_t list(std::vector<AdapterInfo>& adapters) override;
  std::uint32_t open(std::uint32_t location_id,
                     std::unique_ptr<UsbChannel>& channel) override;
  std::uint64_t now_ms() override { return now_ms_; }
  void sleep_ms(std::uint32_t ms) override;

  // For channels: logs the operation, then its injected failure or 0.
  std::uint32_t operation(UsbOperation::Kind kind,
                          std::vector<std::uint8_t> bytes);
  void advance_ms(std::uint32_t ms) { now_ms_ += ms; }

 private:
  std::vector<std::unique_ptr<ModelAdapter>> adapters_;
  std::vector<UsbOperation> log_;
  Counters counters_;
  std::uint64_t now_ms_ = 0;
  std::uint64_t operations_ = 0;
  std::uint64_t fail_at_ = 0;
  std::uint32_t fail_status_ = 0;
};

ModelBus& model_bus();

}  // namespace vrx::ftdi::model
