#pragma once
// The VRX5120's registers as this library writes them: every run of
// registers, and which record field fills which of its bits. The block
// exports, write_reg, DAC_Current and minus pack from these tables, read_reg
// takes its list from them, and the vrx5120 tool decodes and names fields
// with them. To change a register, change it here.
#include <array>
#include <cstddef>
#include <cstdint>

#include "VRX5120.h"
#include "blocks/register_fields.h"

namespace vrx::blocks {

// ---- Control registers 0x00, 0x01, 0x02 -----------------------------------

// Register 0x00: b7 b6 b5 b4 b3 b2 b1 b0.
inline constexpr std::array kCommonFields{
    VRX_FLAG(STCOMMon, b7, bit(7)), VRX_FLAG(STCOMMon, b6, bit(6)),
    VRX_FLAG(STCOMMon, b5, bit(5)), VRX_FLAG(STCOMMon, b4, bit(4)),
    VRX_FLAG(STCOMMon, b3, bit(3)), VRX_FLAG(STCOMMon, b2, bit(2)),
    VRX_FLAG(STCOMMon, b1, bit(1)), VRX_FLAG(STCOMMon, b0, bit(0)),
};

// Register 0x01: b7 b6 b5 | b4_2 (at most 4) | b1_0 (at most 3).
inline constexpr std::array kTxCfgFields{
    VRX_FLAG(STTXCFG, b7, bit(7)),
    VRX_FLAG(STTXCFG, b6, bit(6)),
    VRX_FLAG(STTXCFG, b5, bit(5)),
    VRX_VALUE(STTXCFG, b4_2, bits(4, 2), 4),
    VRX_VALUE(STTXCFG, b1_0, bits(1, 0), 3),
};

// Register 0x02: b7 | - | b5 | b4_3 (at most 2) | b2_1 (at most 2) | b0.
// Bit 6 has no field.
inline constexpr std::array kPllCfgFields{
    VRX_FLAG(STPLLCFG, b7, bit(7)),
    VRX_FLAG(STPLLCFG, b5, bit(5)),
    VRX_FLAG(STPLLCFG, b0, bit(0)),
    VRX_VALUE(STPLLCFG, b4_3, bits(4, 3), 2),
    VRX_VALUE(STPLLCFG, b2_1, bits(2, 1), 2),
};

// ---- NCO registers 0x06..0x03, 0x08..0x07 ---------------------------------

// Bits 31..0: the frequency field as it is (write_reg); FREQNCO packs its
// tuning word in the field's place.
inline constexpr std::array kFreqNcoFields{
    Field{"frequency",
          FieldKind::kValue,
          FieldType::kInt32,
          offsetof(STFREQNCO, frequency),
          {bits(31, 0)},
          1,
          true,
          kNoLimit,
          "b31_0"},
};

// Bits 15..0: the phase word.
inline constexpr std::array kPhiNcoFields{
    VRX_MASKED(STPHINCO, b15_0, kNoLimit, bits(15, 0)),
};

// ---- DAC channel registers, A 0x0b..0x09 / 0x1b..0x1a, B 0x0e..0x0c /
// 0x1d..0x1c --------------------------------------------------------------

// Bits 23..0:
//   23..22 b23_22_15_14 value bits 3..2   21..16 b21_16_5_0 value bits 11..6
//   15..14 b23_22_15_14 value bits 1..0   13..8  b13_8 (6 bits sent)
//   7 b7   6 b6                           5..0   b21_16_5_0 value bits 5..0
// b13_8 is not limited: the record keeps its value.
inline constexpr std::array kDacCfgFields{
    VRX_FLAG(STDAC_CFG, b7, bit(7)),
    VRX_FLAG(STDAC_CFG, b6, bit(6)),
    VRX_MASKED(STDAC_CFG, b23_22_15_14, 0xf, bits(23, 22, 2), bits(15, 14)),
    VRX_MASKED(STDAC_CFG, b13_8, kNoLimit, bits(13, 8)),
    VRX_MASKED(STDAC_CFG, b21_16_5_0, 0x7ff, bits(21, 16, 6), bits(5, 0)),
};

// Bits 15..0: 15 b15, 14..10 zero, 9..8 b9_0 value bits 1..0, 7..0 b9_0
// value bits 9..2.
inline constexpr std::array kDacAuxFields{
    VRX_FLAG(STDAC_AUX, b15, bit(15)),
    VRX_MASKED(STDAC_AUX, b9_0, 0x3ff, bits(9, 8), bits(7, 0, 2)),
};

// ---- Test registers 0x0f, 0x10..0x14, 0x19: nothing masked or limited -----

inline constexpr std::array kMinusFields{
    VRX_FLAG(name, b1, bit(1)),
    VRX_FLAG(name, b0, bit(0)),
};
inline constexpr std::array kPllTestFields{
    VRX_FLAG(PLLTest, b7, bit(7)),
    VRX_FLAG(PLLTest, b6, bit(6)),
};
// Value bit 7 lands above the byte and is lost.
inline constexpr std::array kDacTest01Fields{
    VRX_VALUE(DACTest01, b7_1, bits(7, 1), kNoLimit),
};
inline constexpr std::array kDacTest23Fields{
    VRX_VALUE(DACTest23, b7_5, bits(7, 5), kNoLimit),
    VRX_VALUE(DACTest23, b4_1, bits(4, 1), kNoLimit),
};
inline constexpr std::array kFunctionalTestFields{
    VRX_FLAG(Functional_test, b6, bit(6)),
    VRX_FLAG(Functional_test, b5, bit(5)),
    VRX_FLAG(Functional_test, b4, bit(4)),
    VRX_VALUE(Functional_test, b3_0, bits(3, 0), kNoLimit),
};

// ---- The runs -------------------------------------------------------------

inline constexpr Run kCommon{"COMMon", "STCOMMon", "OUTCOMMon",
                             0x00,     1,          kCommonFields};
inline constexpr Run kTxCfg{"TXCFG", "STTXCFG", "OUTTXCFG",
                            0x01,    1,         kTxCfgFields};
inline constexpr Run kPllCfg{"PLLCFG", "STPLLCFG", "OUTPLLCFG",
                             0x02,     1,          kPllCfgFields};
inline constexpr Run kFreqNco{"FREQNCO", "STFREQNCO", "OUTFREQNCO",
                              0x06,      4,           kFreqNcoFields};
inline constexpr Run kPhiNco{"PHINCO", "STPHINCO", "OUTPHINCO",
                             0x08,     2,          kPhiNcoFields};
inline constexpr Run kDacACfg{"DAC_A_CFG", "STDAC_A_CFG", "OUTDAC_A_CFG", 0x0b,
                              3,           kDacCfgFields};
inline constexpr Run kDacBCfg{"DAC_B_CFG", "STDAC_B_CFG", "OUTDAC_B_CFG", 0x0e,
                              3,           kDacCfgFields};
inline constexpr Run kMinus{"minus", "name", nullptr, 0x0f, 1, kMinusFields};
inline constexpr Run kPllTest{"PLLTest", "PLLTest", nullptr,
                              0x10,      1,         kPllTestFields};
inline constexpr Run kDacTest0{"DACTest0", "DACTest0", nullptr,
                               0x11,       1,          kDacTest01Fields};
inline constexpr Run kDacTest1{"DACTest1", "DACTest1", nullptr,
                               0x12,       1,          kDacTest01Fields};
inline constexpr Run kDacTest2{"DACTest2", "DACTest2", nullptr,
                               0x13,       1,          kDacTest23Fields};
inline constexpr Run kDacTest3{"DACTest3", "DACTest3", nullptr,
                               0x14,       1,          kDacTest23Fields};
inline constexpr Run kFunctionalTest{
    "Functional_test",    "Functional_test", nullptr, 0x19, 1,
    kFunctionalTestFields};
inline constexpr Run kDacAAux{
    "DAC_A_AUX", "STDAC_A_AUX", "OUTDAC_A_AUX",        0x1b,
    2,           kDacAuxFields, OutputOrder::kReversed};
inline constexpr Run kDacBAux{
    "DAC_B_AUX", "STDAC_B_AUX", "OUTDAC_B_AUX",        0x1d,
    2,           kDacAuxFields, OutputOrder::kReversed};

// Every run, in ascending register order.
inline constexpr std::array<const Run*, 16> kRuns{
    &kCommon,   &kTxCfg,          &kPllCfg,  &kFreqNco,  &kPhiNco,   &kDacACfg,
    &kDacBCfg,  &kMinus,          &kPllTest, &kDacTest0, &kDacTest1, &kDacTest2,
    &kDacTest3, &kFunctionalTest, &kDacAAux, &kDacBAux};

// DAC_Current's six transfers, in this order.
inline constexpr std::array<const Run*, 6> kTestRegisterRuns{
    &kPllTest,  &kDacTest0, &kDacTest1,
    &kDacTest2, &kDacTest3, &kFunctionalTest};

// ---- write_reg ------------------------------------------------------------

// write_reg packs three runs otherwise than their block exports: it does not
// read COMMon.b2, it sends frequency as it is (kFreqNco packs the field
// itself), and it limits two DAC configuration fields differently.
inline constexpr auto kCommonFullWriteFields = without(kCommonFields, "b2");
inline constexpr auto kDacCfgFullWriteFields =
    with_limit(with_limit(kDacCfgFields, "b13_8", 0x3f), "b21_16_5_0", 0xfff);

inline constexpr Run kCommonFullWrite =
    with_fields(kCommon, kCommonFullWriteFields);
inline constexpr Run kDacACfgFullWrite =
    with_fields(kDacACfg, kDacCfgFullWriteFields);
inline constexpr Run kDacBCfgFullWrite =
    with_fields(kDacBCfg, kDacCfgFullWriteFields);

struct FullWriteStep {
  const Run* run;
  std::uint16_t wait_ms;  // settling time after the transfer
};

// The nine steps in order, 2550 ms of waits in all.
inline constexpr std::array<FullWriteStep, 9> kFullWriteSteps{{
    {&kCommonFullWrite, 150},
    {&kTxCfg, 150},
    {&kPllCfg, 150},
    {&kFreqNco, 600},
    {&kPhiNco, 300},
    {&kDacACfgFullWrite, 300},
    {&kDacBCfgFullWrite, 300},
    {&kDacAAux, 300},
    {&kDacBAux, 300},
}};

// write_reg's waits added up.
consteval std::uint32_t full_write_wait_ms() {
  std::uint32_t total = 0;
  for (const FullWriteStep& step : kFullWriteSteps) total += step.wait_ms;
  return total;
}
inline constexpr std::uint32_t kFullWriteWaitMs = full_write_wait_ms();

// ---- read_reg -------------------------------------------------------------

// The wait after every register read.
inline constexpr std::uint16_t kReadWaitMs = 1;

// Every register the runs cover, ascending: read_reg's list with read_all,
// and the offsets of rdVRX_5120.
consteval std::array<std::uint8_t, 26> covered_registers() {
  std::array<std::uint8_t, 26> list{};
  std::size_t n = 0;
  for (unsigned reg = 0; reg <= spi::kAddressField; ++reg)
    for (const Run* run : kRuns)
      if (run->covers(static_cast<std::uint8_t>(reg)) && n < list.size())
        list[n++] = static_cast<std::uint8_t>(reg);
  return list;
}
inline constexpr std::array<std::uint8_t, 26> kReadBackList =
    covered_registers();
static_assert(kReadBackList.size() == sizeof(rdVRX_5120::registers));

// ---- load_excel -----------------------------------------------------------

// The wait after a table row's write.
inline constexpr std::uint16_t kTableRowWaitMs = 150;

// ---- Checks ---------------------------------------------------------------

consteval bool all_well_formed() {
  for (const Run* run : kRuns)
    if (!well_formed(*run)) return false;
  for (const FullWriteStep& step : kFullWriteSteps)
    if (!well_formed(*step.run)) return false;
  return true;
}
static_assert(all_well_formed());

// Each register is covered once, and the list ends where the map does.
consteval unsigned covered_count() {
  unsigned n = 0;
  for (const Run* run : kRuns) n += run->data_bytes;
  return n;
}
static_assert(covered_count() == kReadBackList.size());
static_assert(kReadBackList[20] == 0x14 && kReadBackList[21] == 0x19 &&
              kReadBackList[25] == 0x1d);

static_assert(kFreqNco.command() == 0x66 && kPhiNco.command() == 0x28);
static_assert(kDacACfg.command() == 0x4b && kDacBCfg.command() == 0x4e);
static_assert(kDacAAux.command() == 0x3b && kDacBAux.command() == 0x3d);

}  // namespace vrx::blocks
