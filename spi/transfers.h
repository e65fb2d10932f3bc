#pragma once
// One export call's FTCSPI transfers: the buffers and fixed records they
// pass, and the first failing status seen. A call holds a Writer or a
// Reader, so its stack holds only the buffers its own transfers pass.
#include <cstdint>

#include "spi/ftcspi.h"
#include "spi/register_run.h"

namespace vrx::spi {

// FTCSPI's buffer types are arrays of these sizes, and FTCSPI may use them
// as such whatever counts it is given: every buffer passed has its type's
// full size, of which only the first bytes are written.
inline constexpr std::uint32_t kControlBufferSize = FTCSPI_CONTROL_BUFFER_SIZE;
inline constexpr std::uint32_t kDataBufferSize = FTCSPI_DATA_BUFFER_SIZE;
inline constexpr std::uint32_t kBitsPerByte = 8;

// 0, or the first non-zero status noted.
class FirstFailure {
 public:
  std::uint32_t note(std::uint32_t status) noexcept {
    if (first_ == 0) first_ = status;
    return status;
  }
  std::int32_t result() const noexcept {
    return static_cast<std::int32_t>(first_);
  }

 private:
  std::uint32_t first_ = 0;
};

class Writer {
 public:
  explicit Writer(std::uint32_t handle) noexcept : handle_(handle) {}
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // One FTCSPI write call: the command byte, then count data bytes. Inline,
  // so that the packed bytes go straight into the buffers.
  std::uint32_t write(const RegisterRun& run) noexcept {
    write_control_buffer_[0] = run.command;
    for (std::uint32_t i = 0; i < run.count; ++i)
      write_data_buffer_[i] = run.data[i];
    return status_.note(SPI_Write(
        handle_, start_condition_, FTCSPI_MSB_FIRST, FTCSPI_FALLING_EDGE,
        FTCSPI_CONTROL_BITS, write_control_buffer_, FTCSPI_CONTROL_BYTES,
        FTCSPI_WITH_DATA, kBitsPerByte * run.count, write_data_buffer_,
        run.count, wait_data_write_complete_, high_pins_write_active_states_));
  }
  // 0, or the first non-zero FTCSPI status of this call.
  std::int32_t result() const noexcept { return status_.result(); }

 private:
  std::uint32_t handle_;
  FirstFailure status_;
  std::uint32_t start_condition_[FTCSPI_CONDITION_WORDS] =
      FTCSPI_START_CONDITION;
  std::uint32_t wait_data_write_complete_[FTCSPI_CONDITION_WORDS] = {};
  std::uint32_t high_pins_write_active_states_[FTCSPI_HIGH_PIN_WORDS] = {};
  // Left uninitialised on purpose: each transfer writes the bytes it uses.
  std::uint8_t write_control_buffer_[kControlBufferSize];
  std::uint8_t write_data_buffer_[kDataBufferSize];
};

class Reader {
 public:
  explicit Reader(std::uint32_t handle) noexcept : handle_(handle) {}
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // One FTCSPI read call of 8 bits: byte 0 of the read buffer, which is
  // cleared first, so a read that delivers nothing reports 0.
  std::uint8_t read(std::uint8_t command) noexcept;
  // 0, or the first non-zero FTCSPI status of this call.
  std::int32_t result() const noexcept { return status_.result(); }

 private:
  std::uint32_t handle_;
  FirstFailure status_;
  std::uint32_t start_condition_[FTCSPI_CONDITION_WORDS] =
      FTCSPI_START_CONDITION;
  std::uint32_t high_pins_write_active_states_[FTCSPI_HIGH_PIN_WORDS] = {};
  std::uint32_t num_data_bytes_returned_ = 0;
  // Left uninitialised on purpose: each transfer writes the bytes it uses.
  std::uint8_t write_control_buffer_[kControlBufferSize];
  std::uint8_t read_data_buffer_[kDataBufferSize];
};

}  // namespace vrx::spi
