#include "spi/transfers.h"

namespace vrx::spi {

namespace {
constexpr std::uint32_t kBitsPerByte = 8;
constexpr std::uint32_t kControlBytes = 1;
}  // namespace

std::uint32_t Transfers::note(std::uint32_t status) noexcept {
  if (first_failure_ == 0) first_failure_ = status;
  return status;
}

std::uint32_t Transfers::write(const RegisterRun& run) noexcept {
  write_control_buffer_[0] = run.command;
  for (std::uint32_t i = 0; i < run.count; ++i)
    write_data_buffer_[i] = run.data[i];
  return note(ftcspi_write(
      handle_, write_start_condition_, 1, 0, kBitsPerByte * kControlBytes,
      write_control_buffer_, kControlBytes, 1, kBitsPerByte * run.count,
      write_data_buffer_, run.count, wait_data_write_complete_,
      high_pins_write_active_states_));
}

std::uint8_t Transfers::read(std::uint8_t command) noexcept {
  write_control_buffer_[0] = command;
  // Cleared before every read so that a failed read reports 0, never the
  // byte of the register read before it.
  read_data_buffer_[0] = 0;
  note(ftcspi_read(handle_, read_start_condition_, 1, 0,
                   kBitsPerByte * kControlBytes, write_control_buffer_,
                   kControlBytes, 1, 0, kBitsPerByte, read_data_buffer_,
                   &num_data_bytes_returned_, high_pins_write_active_states_));
  return read_data_buffer_[0];
}

}  // namespace vrx::spi
