#pragma once
// One export call's FTCSPI session: the buffers and fixed records every
// transfer of the call passes, and the first failing status seen.
#include <cstdint>

#include "spi/ftcspi.h"
#include "spi/register_run.h"

namespace vrx::spi {

class Transfers {
 public:
  explicit Transfers(std::uint32_t handle) noexcept : handle_(handle) {}
  Transfers(const Transfers&) = delete;
  Transfers& operator=(const Transfers&) = delete;

  // One FTCSPI write call: the command byte, then count data bytes.
  std::uint32_t write(const RegisterRun& run) noexcept;
  // One FTCSPI read call of 8 bits: byte 0 of the read buffer, which is
  // cleared first, so a read that delivers nothing reports 0.
  std::uint8_t read(std::uint8_t command) noexcept;

  // 0, or the first non-zero FTCSPI status of this call.
  std::int32_t result() const noexcept {
    return static_cast<std::int32_t>(first_failure_);
  }

 private:
  std::uint32_t note(std::uint32_t status) noexcept;

  static constexpr std::uint32_t kControlBufferSize = 256;
  static constexpr std::uint32_t kDataBufferSize = 65536;

  std::uint32_t handle_;
  std::uint32_t first_failure_ = 0;
  std::uint32_t write_start_condition_[FTCSPI_CONDITION_WORDS] = {0, 1, 1, 0};
  std::uint32_t read_start_condition_[FTCSPI_CONDITION_WORDS] = {0, 1, 1, 0};
  std::uint32_t wait_data_write_complete_[FTCSPI_CONDITION_WORDS] = {};
  std::uint32_t high_pins_write_active_states_[FTCSPI_HIGH_PIN_WORDS] = {};
  std::uint32_t num_data_bytes_returned_ = 0;
  // Left uninitialised on purpose: each transfer writes the bytes it uses.
  std::uint8_t write_control_buffer_[kControlBufferSize];
  std::uint8_t write_data_buffer_[kDataBufferSize];
  std::uint8_t read_data_buffer_[kDataBufferSize];
};

}  // namespace vrx::spi
