// registers_json [FILE]: writes registers.json (to FILE, else stdout), the
// library's register description and interface as data for other languages.
// Everything comes from blocks/register_map.h, api/export_list.h and the
// public header (sizeof/offsetof): nothing here knows a bit position.
//
// Schema (every number a JSON integer):
// {
//   "records": {NAME: {"size": BYTES,
//                      "fields": [{"name", "offset", "type", "count"?}]}},
//       type: "int32_t" | "uint8_t" | "uint16_t"; count only for an array
//       (rdVRX_5120.registers, 26). NAME is the struct's own name.
//   "aliases": {TYPEDEF: NAME}        e.g. "OUTTXCFG": "OUTCTRL"
//   "exports": [{"name", "arguments": [ARGUMENT...]}]   the 14, in order
//       ARGUMENT: {"name", "kind": "handle", "type": "uint32_t"}
//               | {"name", "kind": "record", "record": TYPE, "const": BOOL}
//               | {"name", "kind": "scalar", "type": "uint32_t" | "uint8_t"
//                                                  | "int32_t"}
//       TYPE is the name the interface uses (an alias where it has one).
//   "runs": [RUN...]   every run the library writes, ascending register
//   "blocks": [{"export", "input", "output", "run": RUN,
//               "output_members": [MEMBER...]}]   the nine block exports
//       output_members: the output record's members in sending order of
//       the bytes they hold (command byte first; DAC_x_AUX reversed).
//   "freqnco_word": {"export": "FREQNCO", "replaces": "frequency",
//                    "register_name": "b31_0", "multipliers": {"0": 2,
//                    "1": 4, "other": 8}, "zero_divisor_result": -1}
//       FREQNCO sends W = low 32 bits of (frequency * 2^32) /
//       (k * clock mod 2^32), signed 64-bit division truncated toward zero,
//       in the frequency field's place; a zero divisor sends nothing.
//   "write_reg": {"export": "write_reg", "steps": [{"argument", "wait_ms",
//                 "run": RUN}], "total_wait_ms": 2550}
//   "test_registers": {"DAC_Current": [{"argument", "run": RUN}],
//                      "minus": [{"argument", "run": RUN}]}
//   "read_back": [ADDRESS...]   read_reg's 26, in rdVRX_5120 order
//   "command_byte": {"read_flag": 128, "length_field": 96,
//                    "length_shift": 5, "address_field": 31}
//       bit 7 read flag, bits 6..5 data bytes minus one, bits 4..0 address
//   "ftcspi_statuses": [{"status", "name"}]   every status FTCSPI uses
//   "library_results": [{"result", "name", "text"}]   the library's own
//       results (negative), beside FTCSPI's statuses; "text" is a sentence
//   "spi_clock": {"base_hz": 12000000, "half_base_hz": 6000000,
//                 "high_speed_base_hz": 60000000,
//                 "high_speed_half_base_hz": 30000000, "max_divisor": 65535}
//       divisor d gives base / ((1 + d) * 2) = half base / (1 + d) Hz: the
//       12 MHz base with divide-by-5 on (every adapter as it is set up, and
//       what a requested clock is chosen from), the 60 MHz one on a
//       high-speed channel with divide-by-5 off
//   "sim_records": {"vrxsim_call": RECORD, "vrxsim_device_call": RECORD}
//       the simulated FTCSPI's call records, byte-packed as the library's
//       records, with reserved fields where alignment would leave room;
//       types also "uint64_t", "char"
//   "sim_kinds": {"write", "read", "open", "init", "close"}  their kinds
// }
// RUN: {"name", "record", "command", "address", "data_bytes",
//       "registers": [ADDRESS...] (sending order), "fields": [FIELD...]}
// FIELD: {"member", "register_name", "kind": "flag" | "value", "type",
//         "offset", "masked": BOOL, "slices": [{"msb", "lsb", "value_lsb"}],
//         "limit": N | null, "written_back": BOOL}
//   Slices are in run bit numbering (the first data byte sent holds the
//   highest bits); run bits msb..lsb carry value bits from value_lsb up. A
//   flag is shifted unmasked within its data byte; a value that is not
//   masked is shifted whole into its one slice; a masked value puts only its
//   slices' bits. A limited field above its limit becomes the limit and is
//   written back into the caller's record before packing.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "VRX5120.h"
#include "api/library_results.h"
#include "blocks/nco.h"
#include "blocks/register_map.h"
#include "blocks/spi_clock.h"
#include "export_list.h"
#include "sim/vrx5120_sim.h"
#include "spi/command_byte.h"
#include "spi/ftcspi_devices.h"
#include "spi/ftcspi_status.h"

namespace {

namespace blocks = vrx::blocks;
using nlohmann::ordered_json;

// ---- Records, from the public header --------------------------------------

template <typename T>
const char* c_type() {
  if constexpr (std::is_same_v<T, std::int32_t>) return "int32_t";
  if constexpr (std::is_same_v<T, std::uint32_t>) return "uint32_t";
  if constexpr (std::is_same_v<T, std::uint16_t>) return "uint16_t";
  if constexpr (std::is_same_v<T, std::uint8_t>) return "uint8_t";
  if constexpr (std::is_same_v<T, std::uint64_t>) return "uint64_t";
  if constexpr (std::is_same_v<T, char>) return "char";
}

template <typename T>
ordered_json member(const char* name, std::size_t offset) {
  ordered_json m = {{"name", name}, {"offset", offset}};
  if constexpr (std::is_array_v<T>) {
    m["type"] = c_type<std::remove_extent_t<T>>();
    m["count"] = std::extent_v<T>;
  } else {
    m["type"] = c_type<T>();
  }
  return m;
}

#define VRX_MEMBER(record, name) \
  member<decltype(record::name)>(#name, offsetof(record, name))
#define VRX_RECORD(record, ...)   \
  {                               \
#record, {                    \
      {"size", sizeof(record)}, { \
        "fields", { __VA_ARGS__ } \
      }                           \
    }                             \
  }

ordered_json records() {
  return {
      VRX_RECORD(STCOMMon, VRX_MEMBER(STCOMMon, b7), VRX_MEMBER(STCOMMon, b6),
                 VRX_MEMBER(STCOMMon, b5), VRX_MEMBER(STCOMMon, b4),
                 VRX_MEMBER(STCOMMon, b3), VRX_MEMBER(STCOMMon, b2),
                 VRX_MEMBER(STCOMMon, b1), VRX_MEMBER(STCOMMon, b0)),
      VRX_RECORD(STTXCFG, VRX_MEMBER(STTXCFG, b7), VRX_MEMBER(STTXCFG, b6),
                 VRX_MEMBER(STTXCFG, b5), VRX_MEMBER(STTXCFG, b4_2),
                 VRX_MEMBER(STTXCFG, b1_0)),
      VRX_RECORD(STPLLCFG, VRX_MEMBER(STPLLCFG, b7), VRX_MEMBER(STPLLCFG, b5),
                 VRX_MEMBER(STPLLCFG, b0), VRX_MEMBER(STPLLCFG, b4_3),
                 VRX_MEMBER(STPLLCFG, b2_1)),
      VRX_RECORD(OUTCTRL, VRX_MEMBER(OUTCTRL, command),
                 VRX_MEMBER(OUTCTRL, bits7_0)),
      VRX_RECORD(STFREQNCO, VRX_MEMBER(STFREQNCO, frequency)),
      VRX_RECORD(
          OUTFREQNCO, VRX_MEMBER(OUTFREQNCO, command),
          VRX_MEMBER(OUTFREQNCO, bits31_24), VRX_MEMBER(OUTFREQNCO, bits23_16),
          VRX_MEMBER(OUTFREQNCO, bits15_8), VRX_MEMBER(OUTFREQNCO, bits7_0)),
      VRX_RECORD(STPHINCO, VRX_MEMBER(STPHINCO, b15_0)),
      VRX_RECORD(OUTPHINCO, VRX_MEMBER(OUTPHINCO, command),
                 VRX_MEMBER(OUTPHINCO, bits15_8),
                 VRX_MEMBER(OUTPHINCO, bits7_0)),
      VRX_RECORD(STDAC_CFG, VRX_MEMBER(STDAC_CFG, b7),
                 VRX_MEMBER(STDAC_CFG, b6), VRX_MEMBER(STDAC_CFG, b23_22_15_14),
                 VRX_MEMBER(STDAC_CFG, b13_8),
                 VRX_MEMBER(STDAC_CFG, b21_16_5_0)),
      VRX_RECORD(OUTDAC_CFG, VRX_MEMBER(OUTDAC_CFG, command),
                 VRX_MEMBER(OUTDAC_CFG, bits23_16),
                 VRX_MEMBER(OUTDAC_CFG, bits15_8),
                 VRX_MEMBER(OUTDAC_CFG, bits7_0)),
      VRX_RECORD(STDAC_AUX, VRX_MEMBER(STDAC_AUX, b15),
                 VRX_MEMBER(STDAC_AUX, b9_0)),
      VRX_RECORD(OUTDAC_AUX, VRX_MEMBER(OUTDAC_AUX, command),
                 VRX_MEMBER(OUTDAC_AUX, bits7_0),
                 VRX_MEMBER(OUTDAC_AUX, bits15_8)),
      VRX_RECORD(readVRX_5120, VRX_MEMBER(readVRX_5120, value)),
      VRX_RECORD(rdVRX_5120, VRX_MEMBER(rdVRX_5120, registers)),
      VRX_RECORD(VRX_5120, VRX_MEMBER(VRX_5120, address),
                 VRX_MEMBER(VRX_5120, value)),
      VRX_RECORD(ADDVAL, VRX_MEMBER(ADDVAL, address),
                 VRX_MEMBER(ADDVAL, value)),
      VRX_RECORD(PLLTest, VRX_MEMBER(PLLTest, b7), VRX_MEMBER(PLLTest, b6)),
      VRX_RECORD(DACTest01, VRX_MEMBER(DACTest01, b7_1)),
      VRX_RECORD(DACTest23, VRX_MEMBER(DACTest23, b7_5),
                 VRX_MEMBER(DACTest23, b4_1)),
      VRX_RECORD(Functional_test, VRX_MEMBER(Functional_test, b6),
                 VRX_MEMBER(Functional_test, b5),
                 VRX_MEMBER(Functional_test, b4),
                 VRX_MEMBER(Functional_test, b3_0)),
      VRX_RECORD(name, VRX_MEMBER(name, b1), VRX_MEMBER(name, b0)),
  };
}

#define VRX_ALIAS(alias, record)                        \
  static_assert(std::is_same_v<alias, record>, #alias); \
  aliases[#alias] = #record

ordered_json aliases() {
  ordered_json aliases = ordered_json::object();
  VRX_ALIAS(OUTCOMMon, OUTCTRL);
  VRX_ALIAS(OUTTXCFG, OUTCTRL);
  VRX_ALIAS(OUTPLLCFG, OUTCTRL);
  VRX_ALIAS(STDAC_A_CFG, STDAC_CFG);
  VRX_ALIAS(STDAC_B_CFG, STDAC_CFG);
  VRX_ALIAS(OUTDAC_A_CFG, OUTDAC_CFG);
  VRX_ALIAS(OUTDAC_B_CFG, OUTDAC_CFG);
  VRX_ALIAS(STDAC_A_AUX, STDAC_AUX);
  VRX_ALIAS(STDAC_B_AUX, STDAC_AUX);
  VRX_ALIAS(OUTDAC_A_AUX, OUTDAC_AUX);
  VRX_ALIAS(OUTDAC_B_AUX, OUTDAC_AUX);
  VRX_ALIAS(DACTest0, DACTest01);
  VRX_ALIAS(DACTest1, DACTest01);
  VRX_ALIAS(DACTest2, DACTest23);
  VRX_ALIAS(DACTest3, DACTest23);
  return aliases;
}

// ---- Exports: argument names as the header gives them ---------------------

ordered_json handle() {
  return {{"name", "handle"}, {"kind", "handle"}, {"type", "uint32_t"}};
}
ordered_json record_arg(const char* name, const char* record, bool is_const) {
  return {{"name", name},
          {"kind", "record"},
          {"record", record},
          {"const", is_const}};
}
ordered_json scalar(const char* name, const char* type) {
  return {{"name", name}, {"kind", "scalar"}, {"type", type}};
}

// An export whose arguments are the handle, its input record and its output
// record, as its run names them.
ordered_json block_arguments(const blocks::Run& run, bool input_const) {
  return {handle(), record_arg("in", run.input_record, input_const),
          record_arg("out", run.output_record, false)};
}

// The argument list of every export; the types are checked against the
// header's prototypes below.
ordered_json arguments_of(const std::string& name) {
  using namespace vrx::blocks;
  if (name == kCommon.name) return block_arguments(kCommon, true);
  if (name == kTxCfg.name) return block_arguments(kTxCfg, false);
  if (name == kPllCfg.name) return block_arguments(kPllCfg, false);
  if (name == kFreqNco.name)
    return {handle(), record_arg("in", kFreqNco.input_record, true),
            scalar("clock", "uint32_t"), scalar("multiplier_code", "uint8_t"),
            record_arg("out", kFreqNco.output_record, false)};
  if (name == kPhiNco.name) return block_arguments(kPhiNco, true);
  if (name == kDacACfg.name) return block_arguments(kDacACfg, false);
  if (name == kDacBCfg.name) return block_arguments(kDacBCfg, false);
  if (name == kDacAAux.name) return block_arguments(kDacAAux, false);
  if (name == kDacBAux.name) return block_arguments(kDacBAux, false);
  if (name == "write_reg")
    return {handle(),
            record_arg("common", "STCOMMon", true),
            record_arg("txcfg", "STTXCFG", false),
            record_arg("pllcfg", "STPLLCFG", false),
            record_arg("freqnco", "STFREQNCO", true),
            record_arg("phinco", "STPHINCO", true),
            record_arg("dac_a_cfg", "STDAC_A_CFG", false),
            record_arg("dac_b_cfg", "STDAC_B_CFG", false),
            record_arg("dac_a_aux", "STDAC_A_AUX", false),
            record_arg("dac_b_aux", "STDAC_B_AUX", false)};
  if (name == "read_reg")
    return {handle(), scalar("address", "uint8_t"),
            record_arg("value", "readVRX_5120", false),
            scalar("read_all", "int32_t"),
            record_arg("all", "rdVRX_5120", false)};
  if (name == "load_excel")
    return {handle(), record_arg("row", "VRX_5120", true),
            record_arg("echo", "ADDVAL", false)};
  if (name == "DAC_Current")
    return {handle(),
            record_arg("pll", "PLLTest", true),
            record_arg("dac0", "DACTest0", true),
            record_arg("dac1", "DACTest1", true),
            record_arg("dac2", "DACTest2", true),
            record_arg("dac3", "DACTest3", true),
            record_arg("functional", "Functional_test", true)};
  if (name == kMinus.name) return {handle(), record_arg("in", "name", true)};
  std::fprintf(stderr, "registers_json: no arguments for %s\n", name.c_str());
  std::exit(1);
}

// The lists above, proven against the header.
#define VRX_PROTOTYPE(name, ...)                                          \
  static_assert(std::is_same_v<decltype(&::name),                         \
                               std::int32_t(VRX5120_CALL*)(__VA_ARGS__)>, \
                #name)
VRX_PROTOTYPE(COMMon, std::uint32_t, const STCOMMon*, OUTCOMMon*);
VRX_PROTOTYPE(TXCFG, std::uint32_t, STTXCFG*, OUTTXCFG*);
VRX_PROTOTYPE(PLLCFG, std::uint32_t, STPLLCFG*, OUTPLLCFG*);
VRX_PROTOTYPE(FREQNCO, std::uint32_t, const STFREQNCO*, std::uint32_t,
              std::uint8_t, OUTFREQNCO*);
VRX_PROTOTYPE(PHINCO, std::uint32_t, const STPHINCO*, OUTPHINCO*);
VRX_PROTOTYPE(DAC_A_CFG, std::uint32_t, STDAC_A_CFG*, OUTDAC_A_CFG*);
VRX_PROTOTYPE(DAC_B_CFG, std::uint32_t, STDAC_B_CFG*, OUTDAC_B_CFG*);
VRX_PROTOTYPE(DAC_A_AUX, std::uint32_t, STDAC_A_AUX*, OUTDAC_A_AUX*);
VRX_PROTOTYPE(DAC_B_AUX, std::uint32_t, STDAC_B_AUX*, OUTDAC_B_AUX*);
VRX_PROTOTYPE(write_reg, std::uint32_t, const STCOMMon*, STTXCFG*, STPLLCFG*,
              const STFREQNCO*, const STPHINCO*, STDAC_A_CFG*, STDAC_B_CFG*,
              STDAC_A_AUX*, STDAC_B_AUX*);
VRX_PROTOTYPE(read_reg, std::uint32_t, std::uint8_t, readVRX_5120*,
              std::int32_t, rdVRX_5120*);
VRX_PROTOTYPE(load_excel, std::uint32_t, const VRX_5120*, ADDVAL*);
VRX_PROTOTYPE(DAC_Current, std::uint32_t, const PLLTest*, const DACTest0*,
              const DACTest1*, const DACTest2*, const DACTest3*,
              const Functional_test*);
VRX_PROTOTYPE(minus, std::uint32_t, const name*);

ordered_json exports() {
  ordered_json list = ordered_json::array();
#define VRX_EXPORT(name) \
  list.push_back({{"name", #name}, {"arguments", arguments_of(#name)}});
  VRX5120_EXPORTS(VRX_EXPORT)
#undef VRX_EXPORT
  return list;
}

// ---- Runs, from the description -------------------------------------------

const char* type_name(blocks::FieldType type) {
  switch (type) {
    case blocks::FieldType::kUint8:
      return "uint8_t";
    case blocks::FieldType::kUint16:
      return "uint16_t";
    case blocks::FieldType::kInt32:
      break;
  }
  return "int32_t";
}

ordered_json field_json(const blocks::Field& field) {
  ordered_json slices = ordered_json::array();
  for (const blocks::BitSlice& slice : field.used_slices())
    slices.push_back({{"msb", slice.msb},
                      {"lsb", slice.lsb},
                      {"value_lsb", slice.value_lsb}});
  return {{"member", field.member},
          {"register_name", std::string(field.name())},
          {"kind", field.kind == blocks::FieldKind::kFlag ? "flag" : "value"},
          {"type", type_name(field.type)},
          {"offset", field.offset},
          {"masked", field.masked},
          {"slices", slices},
          {"limit", field.written_back() ? ordered_json(field.limit)
                                         : ordered_json(nullptr)},
          {"written_back", field.written_back()}};
}

ordered_json run_json(const blocks::Run& run) {
  ordered_json registers = ordered_json::array();
  for (unsigned i = 0; i < run.data_bytes; ++i)
    registers.push_back(vrx::spi::register_of_data_byte(run.command(), i));
  ordered_json fields = ordered_json::array();
  for (const blocks::Field& field : run.fields)
    fields.push_back(field_json(field));
  return {{"name", run.name},
          {"record", run.input_record},
          {"command", run.command()},
          {"address", run.address},
          {"data_bytes", run.data_bytes},
          {"registers", registers},
          {"fields", fields}};
}

// The output record's members, command first, then in sending order of the
// data bytes they hold.
ordered_json output_members(const blocks::Run& run, const ordered_json& all) {
  const std::string record = aliases().value(run.output_record, "");
  const ordered_json& members =
      all.at(record.empty() ? std::string(run.output_record) : record)
          .at("fields");
  ordered_json order = ordered_json::array();
  order.push_back(members.at(0).at("name"));
  for (unsigned i = 0; i < run.data_bytes; ++i) {
    const unsigned at = run.output_order == blocks::OutputOrder::kReversed
                            ? run.data_bytes - i
                            : 1 + i;
    order.push_back(members.at(at).at("name"));
  }
  return order;
}

// ---- FTCSPI statuses, the SPI clock, the simulated chip's call records ----

// Every status FTCSPI uses, with its name (spi/ftcspi_status.h); a number
// not listed is none of FTCSPI's.
ordered_json statuses() {
  ordered_json list = ordered_json::array();
  for (std::uint32_t status = 0; status < 256; ++status)
    if (const char* name = vrx::spi::ftcspi_status_name(status))
      list.push_back({{"status", status}, {"name", name}});
  return list;
}

// The results the library returns of its own (api/library_results.h).
ordered_json library_results() {
  ordered_json list = ordered_json::array();
  for (const vrx::api::LibraryResult& entry : vrx::api::kLibraryResults)
    list.push_back(
        {{"result", entry.result}, {"name", entry.name}, {"text", entry.text}});
  return list;
}

// FTCSPI's clock rule (blocks/spi_clock.h).
ordered_json spi_clock() {
  using vrx::blocks::ClockBase;
  return {{"base_hz", vrx::blocks::base_clock_hz(ClockBase::k12MHz)},
          {"half_base_hz", vrx::blocks::half_base_clock_hz(ClockBase::k12MHz)},
          {"high_speed_base_hz", vrx::blocks::base_clock_hz(ClockBase::k60MHz)},
          {"high_speed_half_base_hz",
           vrx::blocks::half_base_clock_hz(ClockBase::k60MHz)},
          {"max_divisor", vrx::blocks::kMaxClockDivisor}};
}

ordered_json sim_records() {
  return {
      VRX_RECORD(
          vrxsim_call, VRX_MEMBER(vrxsim_call, kind),
          VRX_MEMBER(vrxsim_call, handle),
          VRX_MEMBER(vrxsim_call, start_condition),
          VRX_MEMBER(vrxsim_call, arg3), VRX_MEMBER(vrxsim_call, arg4),
          VRX_MEMBER(vrxsim_call, control_bits),
          VRX_MEMBER(vrxsim_call, control_bytes), VRX_MEMBER(vrxsim_call, arg8),
          VRX_MEMBER(vrxsim_call, arg9),
          VRX_MEMBER(vrxsim_call, data_bits_to_read),
          VRX_MEMBER(vrxsim_call, data_bytes),
          VRX_MEMBER(vrxsim_call, wait_complete),
          VRX_MEMBER(vrxsim_call, high_pins),
          VRX_MEMBER(vrxsim_call, returned_on_entry),
          VRX_MEMBER(vrxsim_call, control_byte), VRX_MEMBER(vrxsim_call, data),
          VRX_MEMBER(vrxsim_call, read_value),
          VRX_MEMBER(vrxsim_call, reserved0), VRX_MEMBER(vrxsim_call, status),
          VRX_MEMBER(vrxsim_call, reserved1),
          VRX_MEMBER(vrxsim_call, control_buffer),
          VRX_MEMBER(vrxsim_call, data_buffer),
          VRX_MEMBER(vrxsim_call, entry_ns), VRX_MEMBER(vrxsim_call, exit_ns)),
      VRX_RECORD(vrxsim_device_call, VRX_MEMBER(vrxsim_device_call, kind),
                 VRX_MEMBER(vrxsim_device_call, handle),
                 VRX_MEMBER(vrxsim_device_call, location),
                 VRX_MEMBER(vrxsim_device_call, divisor),
                 VRX_MEMBER(vrxsim_device_call, status),
                 VRX_MEMBER(vrxsim_device_call, name)),
  };
}

ordered_json description() {
  using namespace vrx::blocks;
  const ordered_json all_records = records();
  ordered_json runs = ordered_json::array();
  for (const Run* run : kRuns) runs.push_back(run_json(*run));

  ordered_json block_list = ordered_json::array();
  for (const FullWriteStep& step : kFullWriteSteps) {
    // The block export of the step's registers.
    const Run* run = nullptr;
    for (const Run* candidate : kRuns)
      if (candidate->address == step.run->address) run = candidate;
    block_list.push_back(
        {{"export", run->name},
         {"input", run->input_record},
         {"output", run->output_record},
         {"run", run_json(*run)},
         {"output_members", output_members(*run, all_records)}});
  }

  const ordered_json write_arguments = arguments_of("write_reg");
  ordered_json steps = ordered_json::array();
  for (std::size_t i = 0; i < kFullWriteSteps.size(); ++i)
    steps.push_back({{"argument", write_arguments.at(1 + i).at("name")},
                     {"wait_ms", kFullWriteSteps[i].wait_ms},
                     {"run", run_json(*kFullWriteSteps[i].run)}});

  const ordered_json test_arguments = arguments_of("DAC_Current");
  ordered_json tests = ordered_json::array();
  for (std::size_t i = 0; i < kTestRegisterRuns.size(); ++i)
    tests.push_back({{"argument", test_arguments.at(1 + i).at("name")},
                     {"run", run_json(*kTestRegisterRuns[i])}});

  return {
      {"records", all_records},
      {"aliases", aliases()},
      {"exports", exports()},
      {"runs", runs},
      {"blocks", block_list},
      {"freqnco_word",
       {{"export", kFreqNco.name},
        {"replaces", kFreqNcoFields[0].member},
        {"register_name", std::string(kFreqNcoFields[0].name())},
        {"multipliers",
         {{"0", clock_multiplier(0)},
          {"1", clock_multiplier(1)},
          {"other", clock_multiplier(2)}}},
        {"zero_divisor_result", VRX5120_ZERO_CLOCK_DIVISOR}}},
      {"write_reg",
       {{"export", "write_reg"},
        {"steps", steps},
        {"total_wait_ms", kFullWriteWaitMs}}},
      {"test_registers",
       {{"DAC_Current", tests},
        {"minus", {{{"argument", "in"}, {"run", run_json(kMinus)}}}}}},
      {"read_back", kReadBackList},
      {"command_byte",
       {{"read_flag", vrx::spi::kReadFlag},
        {"length_field", vrx::spi::kLengthField},
        {"length_shift", vrx::spi::kLengthShift},
        {"address_field", vrx::spi::kAddressField}}},
      {"ftcspi_statuses", statuses()},
      {"library_results", library_results()},
      {"spi_clock", spi_clock()},
      {"sim_records", sim_records()},
      {"sim_kinds",
       {{"write", VRXSIM_WRITE},
        {"read", VRXSIM_READ},
        {"open", VRXSIM_DEVICE_OPEN},
        {"init", VRXSIM_DEVICE_INIT},
        {"close", VRXSIM_DEVICE_CLOSE}}},
  };
}

}  // namespace

int main(int argc, char** argv) {
  const std::string text = description().dump(2) + "\n";
  if (argc < 2) {
    std::cout << text;
    return std::cout.good() ? 0 : 1;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) {
    std::fprintf(stderr, "registers_json: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
