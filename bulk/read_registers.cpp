/*
 * Reads the requested register and, if asked, all of kReadBackList through the same Reader,
 * waiting after each read.
 */
#include "blocks/register_map.h"
#include "bulk/bulk.h"
#include "bulk/wait.h"
#include "spi/command_byte.h"
#include "spi/transfers.h"

namespace vrx::bulk {

std::int32_t read_registers(std::uint32_t handle, std::uint8_t address,
                            readVRX_5120& value, std::int32_t read_all,
                            rdVRX_5120* all) noexcept {
  using blocks::kReadBackList;
  spi::Reader reader(handle);
  value.value = reader.read(spi::read_command(address));
  wait_ms(blocks::kReadWaitMs);
  if (read_all == 1) {
    for (std::size_t i = 0; i < kReadBackList.size(); ++i) {
      // The index is a list position, not a register number: registers[21] holds register 0x19, as
      // 0x15..0x18 are not listed.
      all->registers[i] = reader.read(spi::read_command(kReadBackList[i]));
      wait_ms(blocks::kReadWaitMs);
    }
  }
  return reader.result();
}

}  // namespace vrx::bulk
