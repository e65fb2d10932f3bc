#pragma once
// What each export must send and leave in the caller's records, worked out
// independently of the library: fields are placed bit by bit into the run,
// flags are shifted unmasked into their byte, limits are applied to copies.
#include <cstdint>
#include <vector>

#include "VRX5120.h"

namespace vrxfuzz {

// One transfer: command byte, then the data bytes of a write.
struct Transfer {
  bool read = false;
  std::vector<std::uint8_t> bytes;
};

// The copy of an input record as the export must leave it.
STTXCFG limited(STTXCFG in);
STPLLCFG limited(STPLLCFG in);
// full_write: write_reg's limits (b13_8 at most 0x3f, b21_16_5_0 0xfff).
STDAC_CFG limited(STDAC_CFG in, bool full_write);
STDAC_AUX limited(STDAC_AUX in);

// The transfers of each run, from records already limited.
Transfer common_transfer(const STCOMMon& in, bool with_b2);
Transfer txcfg_transfer(const STTXCFG& in);
Transfer pllcfg_transfer(const STPLLCFG& in);
Transfer word_transfer(std::uint32_t word);  // 0x66, bits 31..24 first
Transfer phase_transfer(const STPHINCO& in);
Transfer dac_cfg_transfer(std::uint8_t command, const STDAC_CFG& in);
Transfer dac_aux_transfer(std::uint8_t command, const STDAC_AUX& in);
std::vector<Transfer> test_register_transfers(
    const PLLTest& pll, const DACTest01& dac0, const DACTest01& dac1,
    const DACTest23& dac2, const DACTest23& dac3, const Functional_test& func);
Transfer minus_transfer(const name& in);

// FREQNCO's divisor (0: refused) and tuning word.
std::uint32_t divisor(std::uint32_t clock, std::uint8_t multiplier_code);
std::uint32_t tuning_word(std::int32_t frequency, std::uint32_t divisor);

// read_reg's command bytes for read_all 1 after the first: 0x80..0x94,
// 0x99..0x9d.
std::vector<std::uint8_t> read_back_commands();

}  // namespace vrxfuzz
