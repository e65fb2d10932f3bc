#pragma once
// A VRX5120 on the SPI pins, in mode 0: it samples DO on SK's rising edge
// and changes DI on the falling edge, while CS (ADBUS3) is low. Register
// semantics as on the simulated chip: the first byte of a frame is the
// command; without the read flag each further byte is stored at the named
// address and the next lower ones (wrapping 0x00 to 0x1f); with it the
// named register is shifted out on DI.
#include <array>
#include <cstdint>
#include <vector>

namespace vrx::ftdi::model {

class SpiTarget {
 public:
  using Registers = std::array<std::uint8_t, 32>;

  // The pin levels after any change; edges are taken from the last call.
  void pins(bool sk, bool data_out, bool chip_select);
  bool data_in() const { return data_in_; }

  Registers& registers() { return registers_; }
  // Bytes received per completed frame (CS low to high).
  const std::vector<std::vector<std::uint8_t>>& frames() const {
    return frames_;
  }
  // CS edges with SK high, and frames ending inside a byte.
  std::uint32_t faults() const { return faults_; }

 private:
  void begin_frame();
  void end_frame();
  void rising_edge(bool data_out);
  void falling_edge();
  void take_byte(std::uint8_t byte);

  Registers registers_{};
  std::vector<std::vector<std::uint8_t>> frames_;
  std::vector<std::uint8_t> frame_;
  bool sk_ = false;
  bool chip_select_ = true;
  bool data_in_ = false;
  std::uint8_t shift_in_ = 0;
  std::uint32_t bits_in_ = 0;
  std::uint8_t reply_ = 0;
  std::uint32_t reply_bits_ = 0;
  std::uint32_t faults_ = 0;
};

}  // namespace vrx::ftdi::model
