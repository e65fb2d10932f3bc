// libFuzzer target: one input is one call of one export against the
// simulated chip, with its records, scalar arguments, chip registers and the
// FTCSPI calls made to fail all taken from the input (layout in
// fuzz/make_corpus.py). Every record sits at a guard page; any departure from
// what the export must do aborts with a message, which libFuzzer reports.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "VRX5120.h"
#include "fuzz/input_reader.h"
#include "fuzz/limited_fields.h"
#include "fuzz/recording_wait.h"
#include "fuzz/reference_model.h"
#include "sim/vrx5120_sim.h"
#include "tests/support/guarded_record.h"

namespace vrxfuzz {
namespace {

// Does not return when ok is false, so code after a call may rely on the condition, for instance
// indexing a log whose length was just checked.
void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "finding: %s\n", what);
  std::abort();
}

// Compares whole object representations, so any padding inside T counts as well as the named
// fields.
template <typename T>
bool same_bytes(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A record at a guard page, filled from the input, with the bytes it
// started with. Records the export only reads are made read-only.
template <typename T>
class Arg {
 public:
  // initial_ is declared before record_ and so is read from the input first; record_ is then built
  // from it. Building an Arg consumes sizeof(T) input bytes, so the order of Arg declarations in a
  // function is part of the input layout.
  Arg(InputReader& in, bool read_only)
      : initial_(in.record<T>()), record_(initial_) {
    if (read_only) record_.read_only();
  }
  T* get() { return record_.get(); }
  const T& initial() const { return initial_; }
  T now() const { return record_.value(); }
  // The record's bytes only; cheap enough to ask at every wait.
  bool holds(const T& want) const { return same_bytes(record_.value(), want); }
  // The record's bytes, and no byte in front of it changed.
  void expect(const T& want, const char* what) const {
    check(holds(want) && record_.canary_intact(), what);
  }

 private:
  T initial_;
  vrxtest::GuardedRecord<T> record_;
};

// What the input sets around the call.
struct Scenario {
  unsigned which = 0;
  std::uint32_t handle = 0;
  std::map<std::uint32_t, std::uint32_t> failures;  // call number -> status
  std::uint32_t clock = 0;
  std::uint8_t multiplier_code = 0;
  std::uint8_t address = 0;
  std::int32_t read_all = 0;
  bool null_all = false;
  std::uint8_t registers[VRXSIM_REGISTERS] = {};

  // Call numbers start at 1, and a call with no entry succeeds with status 0.
  std::uint32_t status_of(std::uint32_t call_number) const {
    const auto f = failures.find(call_number);
    return f == failures.end() ? 0 : f->second;
  }
};

// The order of these reads is the input format. With no failures 17 bytes come before the
// registers and each failure adds 5. Everything is read whichever export is chosen, so the records
// start at the same offset for a given failure count.
Scenario read_scenario(InputReader& in) {
  Scenario s;
  // The 14 must match the cases of run_one: 0 to 12 and its default for 13. A byte of 27, for
  // example, gives 13.
  s.which = in.byte() % 14U;
  s.handle = in.u32();
  const unsigned failures = in.byte() % 4U;
  for (unsigned i = 0; i < failures; ++i) {
    // Gives 1 to 32, which covers the longest run, the 27 reads of read_reg. A number beyond the
    // calls an export makes has no effect on what is expected.
    const std::uint32_t nth = in.byte() % 32U + 1U;
    s.failures[nth] = in.u32();  // a later one for the same call wins
  }
  s.clock = in.u32();
  s.multiplier_code = in.byte();
  s.address = in.byte();
  const std::uint8_t mode = in.byte();
  const auto raw_read_all = static_cast<std::int32_t>(in.u32());
  // A raw 32-bit value would hardly ever be exactly 1, the value that asks for the full read-back,
  // so bit 0 of mode forces it.
  s.read_all = (mode & 1U) != 0 ? 1 : raw_read_all;
  s.null_all = (mode & 2U) != 0;
  for (std::uint8_t& r : s.registers) r = in.byte();
  return s;
}

// libFuzzer runs many inputs in one process, so the call log and the wait count must start afresh
// before each export call; the checks index both from 0.
void arm_chip(const Scenario& s) {
  vrxsim_reset();
  vrxsim_strict_handles(0);  // the scenario's handle is never opened
  clear_waits();
  vrxsim_set_registers(s.handle, s.registers);
  for (const auto& [nth, status] : s.failures) vrxsim_fail_call(nth, status);
}

// Element i of the copy is call number i + 1 in the numbering that Scenario::failures uses.
std::vector<vrxsim_call> chip_calls() {
  std::vector<vrxsim_call> calls(vrxsim_call_count());
  for (std::uint32_t i = 0; i < calls.size(); ++i)
    vrxsim_get_call(i, &calls[i]);
  return calls;
}

// The transfers the chip saw are the expected ones, in order, each with the
// status the scenario gave it; the result is the first failing status.
std::vector<vrxsim_call> check_transfers(const Scenario& s,
                                         const std::vector<Transfer>& want,
                                         std::int32_t result) {
  const std::vector<vrxsim_call> calls = chip_calls();
  // Must come before the loop, which indexes want by call. The count expected does not depend on
  // injected failures, so an export has to carry on after a failed transfer.
  check(calls.size() == want.size(), "number of transfers");
  std::uint32_t first_failure = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const vrxsim_call& c = calls[i];
    const Transfer& t = want[i];
    check(c.kind == (t.read ? VRXSIM_READ : VRXSIM_WRITE), "transfer kind");
    check(c.handle == s.handle, "handle passed unchanged");
    check(c.control_byte == t.bytes[0], "command byte");
    // A read has just its command byte to compare here; what it delivered is checked in
    // fuzz_read_reg.
    if (!t.read) {
      // Checked before the memcmp so that the comparison stays inside t.bytes.
      check(c.data_bytes == t.bytes.size() - 1, "number of data bytes");
      check(std::memcmp(c.data, t.bytes.data() + 1, c.data_bytes) == 0,
            "data bytes");
    }
    const std::uint32_t status = s.status_of(static_cast<std::uint32_t>(i + 1));
    check(c.status == status, "injected status");
    // Statuses 0, 5, 7 leave 5 here: a later failure does not replace the first.
    if (first_failure == 0) first_failure = status;
  }
  // The status is compared as a signed value, so an injected 0xffffffff must come back as -1.
  check(result == static_cast<std::int32_t>(first_failure),
        "result is the first failing status, or 0");
  check(vrxsim_deviation_count() == 0, vrxsim_last_deviation());
  return calls;
}

// Each wait comes after the transfer it follows and before the next one.
void check_waits(const std::vector<RecordedWait>& want) {
  const auto got = recorded_waits();
  // Equal lengths keep the loop below inside both lists.
  check(got.size() == want.size(), "number of waits");
  for (std::size_t i = 0; i < want.size(); ++i) {
    check(got[i].milliseconds == want[i].milliseconds, "wait length");
    // A wait straight after the first transfer has calls_before 1, so a wait moved to the other
    // side of a transfer shows here.
    check(got[i].calls_before == want[i].calls_before, "wait position");
  }
}

// The output record of a single-run export is exactly the bytes on the wire.
template <typename Out>
void check_single_run(const Scenario& s, const Transfer& t, std::int32_t result,
                      const Out& out, const std::vector<std::uint8_t>& order) {
  // Expecting a list of one transfer guarantees that calls[0] exists. The output bytes are
  // required even when that transfer was made to fail.
  const auto calls = check_transfers(s, {t}, result);
  const vrxsim_call& c = calls[0];
  std::uint8_t out_bytes[sizeof(Out)];
  std::memcpy(out_bytes, &out, sizeof(Out));
  check(out_bytes[0] == c.control_byte, "output record command byte");
  for (std::size_t i = 1; i < sizeof(Out); ++i)
    check(out_bytes[i] == c.data[order[i - 1]], "output record data byte");
  check_waits({});
}

// Entry i - 1 names the sent data byte that output byte i must hold. Shorter output records use
// just the front of the list.
const std::vector<std::uint8_t> kInOrder = {0, 1, 2, 3};
// Output byte 1 is the second data byte sent, output byte 2 the first.
const std::vector<std::uint8_t> kAuxOrder = {1, 0};  // reverse of sending

void fuzz_common(InputReader& in, const Scenario& s) {
  Arg<STCOMMon> rec(in, true);
  Arg<OUTCOMMon> out(in, false);
  arm_chip(s);
  const std::int32_t result = COMMon(s.handle, rec.get(), out.get());
  // The true includes b2 in the expected byte; write_reg's first transfer is modelled without it.
  check_single_run(s, common_transfer(rec.initial(), true), result, out.now(),
                   kInOrder);
  rec.expect(rec.initial(), "STCOMMon unchanged");
  // The record is compared with itself, so the canary alone decides; the contents were settled by
  // check_single_run.
  out.expect(out.now(), "OUTCOMMon canary");
}

// The block exports' own maxima (DAC_x_CFG: b13_8 is not limited).
bool sent_by_block_export(const STTXCFG& r, const vrxsim_call& c) {
  // These overloads let fuzz_limited pick the right limit check from the record type alone.
  return limited_fields_sent(r, c);
}
bool sent_by_block_export(const STPLLCFG& r, const vrxsim_call& c) {
  return limited_fields_sent(r, c);
}
bool sent_by_block_export(const STDAC_CFG& r, const vrxsim_call& c) {
  return limited_fields_sent(r, c, false);
}
bool sent_by_block_export(const STDAC_AUX& r, const vrxsim_call& c) {
  return limited_fields_sent(r, c);
}

template <typename In, typename Out, typename Export, typename Model>
void fuzz_limited(InputReader& in, const Scenario& s, Export call, Model model,
                  const std::vector<std::uint8_t>& order) {
  // Writable, because the export stores the limited values back into the caller's record.
  Arg<In> rec(in, false);
  Arg<Out> out(in, false);
  arm_chip(s);
  const std::int32_t result = call(s.handle, rec.get(), out.get());
  // The expectation is worked out from the initial bytes, not from the record after the call, so a
  // wrong write by the export cannot shift it.
  const auto [after, transfer] = model(rec.initial());
  rec.expect(after, "limited fields written back, nothing else touched");
  check_single_run(s, transfer, result, out.now(), order);
  // A second check that does not use the model: it takes the fields from the bytes on the wire.
  // Index 0 exists because check_single_run has already required one call.
  check(sent_by_block_export(rec.now(), chip_calls().at(0)),
        "limited fields within their maxima and as sent");
  out.expect(out.now(), "output record canary");
}

void fuzz_freqnco(InputReader& in, const Scenario& s) {
  Arg<STFREQNCO> rec(in, true);
  Arg<OUTFREQNCO> out(in, false);
  arm_chip(s);
  const std::int32_t result =
      FREQNCO(s.handle, rec.get(), s.clock, s.multiplier_code, out.get());
  rec.expect(rec.initial(), "STFREQNCO unchanged");
  // The product wraps at 32 bits, so a clock other than 0 can be refused too: 0x80000000 with code
  // 0 is doubled to 2^32, which becomes 0.
  const std::uint32_t d = divisor(s.clock, s.multiplier_code);
  // This branch must come first, as tuning_word divides by d. Nothing is sent here, so injected
  // failures cannot alter the expected result.
  if (d == 0) {
    check(result == VRX5120_ZERO_CLOCK_DIVISOR, "zero divisor refused");
    check(vrxsim_call_count() == 0, "nothing sent on a zero divisor");
    out.expect(out.initial(), "OUTFREQNCO untouched on a zero divisor");
    check_waits({});
    return;
  }
  check_single_run(s, word_transfer(tuning_word(rec.initial().frequency, d)),
                   result, out.now(), kInOrder);
  out.expect(out.now(), "OUTFREQNCO canary");
}

// Two data bytes, high byte first: a b15_0 of 0x1234 must appear as 0x12, 0x34 both on the wire
// and after the command byte in OUTPHINCO.
void fuzz_phinco(InputReader& in, const Scenario& s) {
  Arg<STPHINCO> rec(in, true);
  Arg<OUTPHINCO> out(in, false);
  arm_chip(s);
  const std::int32_t result = PHINCO(s.handle, rec.get(), out.get());
  rec.expect(rec.initial(), "STPHINCO unchanged");
  check_single_run(s, phase_transfer(rec.initial()), result, out.now(),
                   kInOrder);
  out.expect(out.now(), "OUTPHINCO canary");
}

// write_reg: records are read and written back only at their own step, so
// at each wait the steps done hold their final bytes and the rest their
// initial ones.
std::function<void(std::size_t)> on_wait;

// Nine records give nine transfers. The steps are numbered from 0 in the order of want, and the
// same numbers index calls and the waits.
void fuzz_write_reg(InputReader& in, const Scenario& s) {
  Arg<STCOMMon> common(in, true);
  Arg<STTXCFG> tx(in, false);
  Arg<STPLLCFG> pll(in, false);
  Arg<STFREQNCO> freq(in, true);
  Arg<STPHINCO> phase(in, true);
  Arg<STDAC_CFG> cfg_a(in, false);
  Arg<STDAC_CFG> cfg_b(in, false);
  Arg<STDAC_AUX> aux_a(in, false);
  Arg<STDAC_AUX> aux_b(in, false);

  const STTXCFG tx_after = limited(tx.initial());
  const STPLLCFG pll_after = limited(pll.initial());
  const STDAC_CFG cfg_a_after = limited(cfg_a.initial(), true);
  const STDAC_CFG cfg_b_after = limited(cfg_b.initial(), true);
  const STDAC_AUX aux_a_after = limited(aux_a.initial());
  const STDAC_AUX aux_b_after = limited(aux_b.initial());
  // The frequency goes out as it stands, with no divisor applied, unlike in FREQNCO. The limited
  // copies are used because the transfer builders do not limit fields themselves.
  const std::vector<Transfer> want = {
      common_transfer(common.initial(), false),
      txcfg_transfer(tx_after),
      pllcfg_transfer(pll_after),
      word_transfer(static_cast<std::uint32_t>(freq.initial().frequency)),
      phase_transfer(phase.initial()),
      dac_cfg_transfer(0x4b, cfg_a_after),
      dac_cfg_transfer(0x4e, cfg_b_after),
      dac_aux_transfer(0x3b, aux_a_after),
      dac_aux_transfer(0x3d, aux_b_after)};

  // done is the index of the wait, which follows the transfer of the same step. At wait 1 the
  // STTXCFG record must already be limited, while STPLLCFG, step 2, must still hold its initial
  // bytes.
  const auto at_step = [](std::size_t done, std::size_t step, const auto& arg,
                          const auto& after) {
    return step <= done ? arg.holds(after) : arg.holds(arg.initial());
  };
  // The lambda holds references to locals of this function, so it must be set before the export
  // runs and cleared before this function returns.
  on_wait = [&](std::size_t done) {
    // Steps 0, 3 and 4 are absent because their records are read-only throughout.
    check(at_step(done, 1, tx, tx_after) && at_step(done, 2, pll, pll_after) &&
              at_step(done, 5, cfg_a, cfg_a_after) &&
              at_step(done, 6, cfg_b, cfg_b_after) &&
              at_step(done, 7, aux_a, aux_a_after) &&
              at_step(done, 8, aux_b, aux_b_after),
          "record written outside its own step");
  };
  arm_chip(s);
  const std::int32_t result = write_reg(
      s.handle, common.get(), tx.get(), pll.get(), freq.get(), phase.get(),
      cfg_a.get(), cfg_b.get(), aux_a.get(), aux_b.get());
  // Without this, the waits of a later read_reg or load_excel case would call a lambda whose
  // references are dead.
  on_wait = nullptr;

  // Comes before the field checks below because its count check makes calls[1] to calls[8] valid.
  const auto calls = check_transfers(s, want, result);
  check(limited_fields_sent(tx.now(), calls[1]) &&
            limited_fields_sent(pll.now(), calls[2]) &&
            limited_fields_sent(cfg_a.now(), calls[5], true) &&
            limited_fields_sent(cfg_b.now(), calls[6], true) &&
            limited_fields_sent(aux_a.now(), calls[7]) &&
            limited_fields_sent(aux_b.now(), calls[8]),
        "limited fields within their maxima and as sent");
  // Pairs of length and transfers already seen. A wait also follows the last transfer, and failed
  // transfers do not shorten the list. The lengths add up to 2550 ms, which the recording wait
  // does not spend.
  check_waits({{150, 1},
               {150, 2},
               {150, 3},
               {600, 4},
               {300, 5},
               {300, 6},
               {300, 7},
               {300, 8},
               {300, 9}});
  // The hook compared contents alone; these calls add the canaries and the final state after the
  // last wait.
  common.expect(common.initial(), "STCOMMon unchanged");
  freq.expect(freq.initial(), "STFREQNCO unchanged");
  phase.expect(phase.initial(), "STPHINCO unchanged");
  tx.expect(tx_after, "STTXCFG limited");
  pll.expect(pll_after, "STPLLCFG limited");
  cfg_a.expect(cfg_a_after, "STDAC_A_CFG limited");
  cfg_b.expect(cfg_b_after, "STDAC_B_CFG limited");
  aux_a.expect(aux_a_after, "STDAC_A_AUX limited");
  aux_b.expect(aux_b_after, "STDAC_B_AUX limited");
}

void fuzz_read_reg(InputReader& in, const Scenario& s) {
  Arg<readVRX_5120> value(in, false);
  // Exactly 1, not merely nonzero: a read_all of 2 must behave like 0.
  const bool all_read = s.read_all == 1;
  // Read-only unless the full read-back is asked for, so even a write that stores the same bytes
  // is caught.
  Arg<rdVRX_5120> all(in, !all_read);
  // Null is passed just where the export must not touch the record.
  rdVRX_5120* all_pointer = (!all_read && s.null_all) ? nullptr : all.get();

  std::vector<Transfer> want = {
      {true, {static_cast<std::uint8_t>(s.address | 0x80U)}}};
  if (all_read)
    for (std::uint8_t command : read_back_commands())
      want.push_back({true, {command}});
  std::vector<RecordedWait> waits;
  // One wait of 1 ms after each transfer, the last included: 1 wait for a single read, 27 for the
  // full read-back.
  for (std::uint32_t i = 1; i <= want.size(); ++i) waits.push_back({1, i});

  arm_chip(s);
  const std::int32_t result =
      read_reg(s.handle, s.address, value.get(), s.read_all, all_pointer);
  const auto calls = check_transfers(s, want, result);
  check_waits(waits);

  // A read delivers its register, a failed one 0.
  const auto delivered = [&](std::size_t i) -> std::uint8_t {
    // The mask turns the command byte into an index inside s.registers, whatever address the input
    // chose.
    return calls[i].status == 0
               ? s.registers[calls[i].control_byte & (VRXSIM_REGISTERS - 1)]
               : 0;
  };
  value.expect(readVRX_5120{delivered(0)}, "readVRX_5120 is the byte read");
  if (!all_read) {
    all.expect(all.initial(), "rdVRX_5120 untouched unless read_all is 1");
    return;
  }
  rdVRX_5120 want_all{};
  // Transfer 0 is the single read, hence i + 1. The registers are packed without the gap in the
  // addresses: index 20 is address 0x14 and index 21 is 0x19.
  for (std::size_t i = 0; i < sizeof want_all.registers; ++i)
    want_all.registers[i] = delivered(i + 1);
  all.expect(want_all, "rdVRX_5120 holds the bytes read");
}

// The row's address byte is sent as the command unchanged, and the transfer must be a write even
// if its bit 7 is set.
void fuzz_load_excel(InputReader& in, const Scenario& s) {
  Arg<VRX_5120> row(in, true);
  Arg<ADDVAL> echo(in, false);
  arm_chip(s);
  const std::int32_t result = load_excel(s.handle, row.get(), echo.get());
  row.expect(row.initial(), "VRX_5120 unchanged");
  const auto calls = check_transfers(
      s, {{false, {row.initial().address, row.initial().value}}}, result);
  check_waits({{150, 1}});
  // Built from the logged bytes, which check_transfers has just matched against the row.
  ADDVAL want{};
  want.address = calls[0].control_byte;
  want.value = calls[0].data[0];
  echo.expect(want, "ADDVAL echoes the bytes sent");
}

// Six records become six writes with no waits between them. There is no output record, so the
// wire, the result and the unchanged inputs are all there is to check.
void fuzz_dac_current(InputReader& in, const Scenario& s) {
  Arg<PLLTest> pll(in, true);
  Arg<DACTest0> dac0(in, true);
  Arg<DACTest1> dac1(in, true);
  Arg<DACTest2> dac2(in, true);
  Arg<DACTest3> dac3(in, true);
  Arg<Functional_test> func(in, true);
  arm_chip(s);
  const std::int32_t result =
      DAC_Current(s.handle, pll.get(), dac0.get(), dac1.get(), dac2.get(),
                  dac3.get(), func.get());
  check_transfers(
      s,
      test_register_transfers(pll.initial(), dac0.initial(), dac1.initial(),
                              dac2.initial(), dac3.initial(), func.initial()),
      result);
  check_waits({});
  pll.expect(pll.initial(), "PLLTest unchanged");
  dac0.expect(dac0.initial(), "DACTest0 unchanged");
  dac1.expect(dac1.initial(), "DACTest1 unchanged");
  dac2.expect(dac2.initial(), "DACTest2 unchanged");
  dac3.expect(dac3.initial(), "DACTest3 unchanged");
  func.expect(func.initial(), "Functional_test unchanged");
}

// One write and no output record; run_one reaches it through its default case.
void fuzz_minus(InputReader& in, const Scenario& s) {
  Arg<name> rec(in, true);
  arm_chip(s);
  const std::int32_t result = minus(s.handle, rec.get());
  check_transfers(s, {minus_transfer(rec.initial())}, result);
  check_waits({});
  rec.expect(rec.initial(), "name unchanged");
}

// Limits first and builds the transfer from the limited copy, the order the transfer builders
// require. The command is a template argument so that both DAC channels share one body.
template <std::uint8_t Command>
auto dac_cfg_model(const STDAC_CFG& in) {
  const STDAC_CFG after = limited(in, false);
  return std::pair{after, dac_cfg_transfer(Command, after)};
}

template <std::uint8_t Command>
auto dac_aux_model(const STDAC_AUX& in) {
  const STDAC_AUX after = limited(in);
  return std::pair{after, dac_aux_transfer(Command, after)};
}

void run_one(InputReader& in) {
  // The scenario must be read before any record, since the chosen function takes its records from
  // where this leaves the reader.
  const Scenario s = read_scenario(in);
  switch (s.which) {
    case 0:
      return fuzz_common(in, s);
    case 1:
      return fuzz_limited<STTXCFG, OUTTXCFG>(
          in, s, TXCFG,
          [](const STTXCFG& r) {
            const STTXCFG after = limited(r);
            return std::pair{after, txcfg_transfer(after)};
          },
          kInOrder);
    case 2:
      return fuzz_limited<STPLLCFG, OUTPLLCFG>(
          in, s, PLLCFG,
          [](const STPLLCFG& r) {
            const STPLLCFG after = limited(r);
            return std::pair{after, pllcfg_transfer(after)};
          },
          kInOrder);
    case 3:
      return fuzz_freqnco(in, s);
    case 4:
      return fuzz_phinco(in, s);
    case 5:
      return fuzz_limited<STDAC_CFG, OUTDAC_CFG>(in, s, DAC_A_CFG,
                                                 dac_cfg_model<0x4b>, kInOrder);
    case 6:
      return fuzz_limited<STDAC_CFG, OUTDAC_CFG>(in, s, DAC_B_CFG,
                                                 dac_cfg_model<0x4e>, kInOrder);
    case 7:
      return fuzz_limited<STDAC_AUX, OUTDAC_AUX>(
          in, s, DAC_A_AUX, dac_aux_model<0x3b>, kAuxOrder);
    case 8:
      return fuzz_limited<STDAC_AUX, OUTDAC_AUX>(
          in, s, DAC_B_AUX, dac_aux_model<0x3d>, kAuxOrder);
    case 9:
      return fuzz_write_reg(in, s);
    case 10:
      return fuzz_read_reg(in, s);
    case 11:
      return fuzz_load_excel(in, s);
    case 12:
      return fuzz_dac_current(in, s);
    // Reached for 13 alone, as read_scenario keeps which below 14.
    default:
      return fuzz_minus(in, s);
  }
}

}  // namespace
}  // namespace vrxfuzz

// libFuzzer calls this once before the first input. The hook is a plain function pointer, which a
// capturing lambda cannot become, so it forwards to the std::function that fuzz_write_reg sets.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vrxfuzz::set_wait_hook([](std::size_t index) {
    // on_wait is empty outside write_reg, and calling an empty std::function throws, which would
    // end the process inside the noexcept wait_ms.
    if (vrxfuzz::on_wait) vrxfuzz::on_wait(index);
  });
  return 0;
}

// Returns 0 for each input that passes; a finding leaves through abort in check.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  vrxfuzz::InputReader in(data, size);
  vrxfuzz::run_one(in);
  return 0;
}
