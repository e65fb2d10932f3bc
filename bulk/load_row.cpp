#include "blocks/register_map.h"
#include "bulk/bulk.h"
#include "bulk/wait.h"
#include "spi/transfers.h"

namespace vrx::bulk {

// The row's command byte goes out unchanged, length field and read flag
// included, with exactly one data byte.
std::int32_t load_row(std::uint32_t handle, const VRX_5120& row,
                      ADDVAL& echo) noexcept {
  spi::Writer writer(handle);
  const spi::RegisterRun run{row.address, 1, {row.value}};
  echo.address = run.command;
  echo.value = run.data[0];
  writer.write(run);
  wait_ms(blocks::kTableRowWaitMs);
  return writer.result();
}

}  // namespace vrx::bulk
