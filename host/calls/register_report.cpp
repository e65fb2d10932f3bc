/*
 * Reads the registers a target stands for, or the whole list, and prints them decoded. The core
 * works at both ends: it resolves the target's text to addresses and later decodes the values into
 * runs. In between, report_registers gathers the two things the decoding needs, the values read
 * and the first registers of the runs to show.
 */
#include "calls/register_report.h"

#include <algorithm>
#include <iostream>

#include "base/tool_error.h"
#include "calls/register_reads.h"
#include "chip/run_lookup.h"
#include "core/core_client.h"
#include "run/export_under_way.h"

namespace vrxtool {

namespace {

struct Target {
  std::uint8_t address = 0;
  std::vector<std::uint8_t> group;      // first registers of a block's runs
  std::vector<std::uint8_t> registers;  // what a read of it alone reads
};

Target resolve_target(const std::string& text) {
  const CoreJson answer = core_call({{"op", "target"}, {"text", text}});
  return {answer.at("address").get<std::uint8_t>(),
          answer.at("group").get<std::vector<std::uint8_t>>(),
          answer.at("registers").get<std::vector<std::uint8_t>>()};
}

CoreJson registers_json(const Registers& values) {
  CoreJson out = CoreJson::object();
  for (const auto& [address, value] : values)
    out[std::to_string(address)] = value;
  return out;
}

}  // namespace

// Resolves the target only for the error a bad one raises; the answer is dropped.
void check_register_target(const std::string& target) {
  resolve_target(target);
}

int report_registers(Session& s, const std::optional<std::string>& target,
                     bool all, bool json, Registers* read) {
  const ExportUnderWay under_way("read_reg");
  const bool targeted = target.has_value();
  const Target chosen = targeted ? resolve_target(*target) : Target{};

  // The runs to show, by their first register, and the values read.
  std::vector<std::uint8_t> shown;
  Registers values;
  const auto every_run = [&] {
    for (const RunLayout* run : register_runs()) shown.push_back(run->address);
  };
  if (targeted && !chosen.group.empty()) {
    if (all) values = read_all_registers(s, chosen.address);
    // After a full read only registers it did not bring are read singly; without all, values is
    // empty here and each one is read.
    for (const std::uint8_t reg : chosen.registers)
      if (values.count(reg) == 0) values[reg] = read_register(s, reg);
    shown = chosen.group;
    if (all) every_run();
  } else if (!targeted || all) {
    // Without a target, chosen is a default Target, so the read is addressed at 0x00.
    values = read_all_registers(s, chosen.address);
    if (targeted) shown.push_back(chosen.address);
    every_run();
  } else {
    for (const std::uint8_t reg : chosen.registers)
      values[reg] = read_register(s, reg);
    shown.push_back(chosen.address);
  }
  // Handed over before the decoding, so the caller has the values even if that fails.
  if (read != nullptr) *read = values;

  const CoreJson runs = core_call({{"op", "decode"},
                                   {"registers", registers_json(values)},
                                   {"addresses", shown}})
                            .at("runs");
  if (json) {
    CoreJson list = CoreJson::array();
    // Each run is copied because runs is const and the copy loses its text.
    for (CoreJson run : runs) {
      run.erase("text");
      list.push_back(std::move(run));
    }
    s.out << list.dump(2) << "\n";
  } else {
    for (const CoreJson& run : runs)
      s.out << run.at("text").get<std::string>() << "\n";
  }
  return kExitOk;
}

}  // namespace vrxtool
