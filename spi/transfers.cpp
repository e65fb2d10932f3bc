#include "spi/transfers.h"

namespace vrx::spi {

std::uint8_t Reader::read(std::uint8_t command) noexcept {
  write_control_buffer_[0] = command;
  // Cleared before every read so that a failed read reports 0, never the
  // byte of the register read before it.
  read_data_buffer_[0] = 0;
  status_.note(SPI_Read(handle_, start_condition_, FTCSPI_MSB_FIRST,
                        FTCSPI_FALLING_EDGE, FTCSPI_CONTROL_BITS,
                        write_control_buffer_, FTCSPI_CONTROL_BYTES,
                        FTCSPI_MSB_FIRST, FTCSPI_FALLING_EDGE, FTCSPI_READ_BITS,
                        read_data_buffer_, &num_data_bytes_returned_,
                        high_pins_write_active_states_));
  return read_data_buffer_[0];
}

}  // namespace vrx::spi
