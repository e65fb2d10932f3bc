#include <array>

#include "bulk/bulk.h"
#include "bulk/wait.h"
#include "spi/command_byte.h"
#include "spi/transfers.h"

namespace vrx::bulk {

namespace {
// Every register the fixed write commands cover, in ascending order; offset
// in rdVRX_5120 is the index here.
constexpr std::array<std::uint8_t, 26> kReadBackList = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
    0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10, 0x11,
    0x12, 0x13, 0x14, 0x19, 0x1a, 0x1b, 0x1c, 0x1d};
static_assert(kReadBackList.size() == sizeof(rdVRX_5120::registers));
}  // namespace

std::int32_t read_registers(std::uint32_t handle, std::uint8_t address,
                            readVRX_5120& value, std::int32_t read_all,
                            rdVRX_5120* all) noexcept {
  spi::Transfers transfers(handle);
  value.value = transfers.read(spi::read_command(address));
  wait_ms(1);
  if (read_all == 1) {
    for (std::size_t i = 0; i < kReadBackList.size(); ++i) {
      all->registers[i] = transfers.read(spi::read_command(kReadBackList[i]));
      wait_ms(1);
    }
  }
  return transfers.result();
}

}  // namespace vrx::bulk
