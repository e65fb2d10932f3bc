#pragma once
// The records the exports take, one of each, as the front-end core and its
// clients hold them, and where the input record of each register run sits
// among them.
#include <cstddef>
#include <cstdint>
#include <span>

#include "VRX5120.h"
#include "blocks/register_map.h"

namespace vrxcoreabi {

// Every record a call may need, zeroed. clock and multiplier_code are the
// scalar arguments of FREQNCO.
struct CallRecords {
  STCOMMon common{};
  STTXCFG txcfg{};
  STPLLCFG pllcfg{};
  STFREQNCO freqnco{};
  std::uint32_t clock = 0;
  std::uint8_t multiplier_code = 0;
  STPHINCO phinco{};
  STDAC_A_CFG dac_a_cfg{};
  STDAC_B_CFG dac_b_cfg{};
  STDAC_A_AUX dac_a_aux{};
  STDAC_B_AUX dac_b_aux{};
  PLLTest pll_test{};
  DACTest0 dac_test0{};
  DACTest1 dac_test1{};
  DACTest2 dac_test2{};
  DACTest3 dac_test3{};
  Functional_test functional_test{};
  name minus{};
};

// Where the input record of a run sits in CallRecords.
struct RunRecord {
  const vrx::blocks::Run* run;
  std::size_t offset;
  std::size_t size;
};

#define VRX_RUN_RECORD(run, member) \
  RunRecord { &run, offsetof(CallRecords, member), sizeof(CallRecords::member) }

inline constexpr RunRecord kRunRecords[] = {
    VRX_RUN_RECORD(vrx::blocks::kCommon, common),
    VRX_RUN_RECORD(vrx::blocks::kTxCfg, txcfg),
    VRX_RUN_RECORD(vrx::blocks::kPllCfg, pllcfg),
    VRX_RUN_RECORD(vrx::blocks::kFreqNco, freqnco),
    VRX_RUN_RECORD(vrx::blocks::kPhiNco, phinco),
    VRX_RUN_RECORD(vrx::blocks::kDacACfg, dac_a_cfg),
    VRX_RUN_RECORD(vrx::blocks::kDacBCfg, dac_b_cfg),
    VRX_RUN_RECORD(vrx::blocks::kDacAAux, dac_a_aux),
    VRX_RUN_RECORD(vrx::blocks::kDacBAux, dac_b_aux),
    VRX_RUN_RECORD(vrx::blocks::kMinus, minus),
    VRX_RUN_RECORD(vrx::blocks::kPllTest, pll_test),
    VRX_RUN_RECORD(vrx::blocks::kDacTest0, dac_test0),
    VRX_RUN_RECORD(vrx::blocks::kDacTest1, dac_test1),
    VRX_RUN_RECORD(vrx::blocks::kDacTest2, dac_test2),
    VRX_RUN_RECORD(vrx::blocks::kDacTest3, dac_test3),
    VRX_RUN_RECORD(vrx::blocks::kFunctionalTest, functional_test),
};

#undef VRX_RUN_RECORD

namespace layout {

// Each run of the register map has exactly one record. Runs are told apart
// by their first register: comparing the addresses of two distinct objects
// is no constant expression under the sanitizers' builds.
constexpr bool one_record_a_run() {
  for (const vrx::blocks::Run* run : vrx::blocks::kRuns) {
    int records = 0;
    for (const RunRecord& record : kRunRecords)
      if (record.run->address == run->address) ++records;
    if (records != 1) return false;
  }
  return std::size(kRunRecords) == vrx::blocks::kRuns.size();
}

// Every field the register map packs from a record lies inside it.
constexpr bool fields_inside_records() {
  for (const RunRecord& record : kRunRecords)
    for (const vrx::blocks::Field& field : record.run->fields)
      if (field.offset + vrx::blocks::size_of(field.type) > record.size)
        return false;
  return true;
}

// input_record finds a run's record by the run's first register.
constexpr bool addresses_distinct() {
  for (const RunRecord& one : kRunRecords)
    for (const RunRecord& other : kRunRecords)
      if (&one != &other && one.run->address == other.run->address)
        return false;
  return true;
}

}  // namespace layout

static_assert(layout::one_record_a_run(),
              "kRunRecords: one record for each run of the register map");
static_assert(layout::fields_inside_records(),
              "a run's fields must lie inside its record in CallRecords");
static_assert(layout::addresses_distinct(),
              "no two runs of kRunRecords start at the same register");

// The bytes of the input record of a run (by its address), empty for none.
inline std::span<const unsigned char> input_record(
    const CallRecords& records, const vrx::blocks::Run& run) {
  for (const RunRecord& record : kRunRecords)
    if (record.run->address == run.address)
      return {reinterpret_cast<const unsigned char*>(&records) + record.offset,
              record.size};
  return {};
}

inline std::span<unsigned char> input_record(CallRecords& records,
                                             const vrx::blocks::Run& run) {
  const std::span<const unsigned char> bytes =
      input_record(static_cast<const CallRecords&>(records), run);
  return {const_cast<unsigned char*>(bytes.data()), bytes.size()};
}

}  // namespace vrxcoreabi
