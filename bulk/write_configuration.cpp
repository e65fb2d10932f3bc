#include "blocks/pack.h"
#include "blocks/register_map.h"
#include "bulk/bulk.h"
#include "bulk/wait.h"
#include "spi/transfers.h"

namespace vrx::bulk {

namespace {

// Step kStep of the full write: its record limited, stored back and packed
// only now, its transfer, then the settling time of its registers.
template <std::size_t kStep, typename Record>
void write_step(spi::Writer& writer, Record& record) {
  constexpr blocks::FullWriteStep step = blocks::kFullWriteSteps[kStep];
  writer.write(blocks::limit_and_pack<*step.run>(record));
  wait_ms(step.wait_ms);
}

}  // namespace

std::int32_t write_configuration(std::uint32_t handle,
                                 const Configuration& r) noexcept {
  spi::Writer writer(handle);
  write_step<0>(writer, *r.common);
  write_step<1>(writer, *r.txcfg);
  write_step<2>(writer, *r.pllcfg);
  write_step<3>(writer, *r.freqnco);
  write_step<4>(writer, *r.phinco);
  write_step<5>(writer, *r.dac_a_cfg);
  write_step<6>(writer, *r.dac_b_cfg);
  write_step<7>(writer, *r.dac_a_aux);
  write_step<8>(writer, *r.dac_b_aux);
  return writer.result();
}

}  // namespace vrx::bulk
