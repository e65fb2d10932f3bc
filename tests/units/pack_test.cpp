// blocks/pack.h's two forms against each other: limit_and_pack for a run
// known at compile time, limit_record and pack_record for a run chosen at
// run time. For every run of the register description (write_reg's
// variants too) they give the same bytes and the same limited record, from
// random records at run time and from a few patterns in constant
// evaluation.
#include "blocks/pack.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <utility>

#include "blocks/register_map.h"

namespace {

namespace blocks = vrx::blocks;

// Larger than every input record; fields read past a record's end would
// show as a difference in what is packed.
using AnyRecord = std::array<unsigned char, 32>;

constexpr bool same_run(const vrx::spi::RegisterRun& a,
                        const vrx::spi::RegisterRun& b) {
  return a.command == b.command && a.count == b.count && a.data == b.data;
}

// ---- In constant evaluation -----------------------------------------------

constexpr AnyRecord pattern(unsigned which) {
  AnyRecord bytes{};
  for (unsigned i = 0; i < bytes.size(); ++i)
    bytes[i] =
        static_cast<unsigned char>(which == 0   ? 0x00
                                   : which == 1 ? 0xff
                                   : which == 2 ? (i % 2 == 0 ? 0x55 : 0xaa)
                                   : which == 3 ? i * 37 + 11
                                                : (i % 8));
  return bytes;
}

template <const blocks::Run& kRun>
constexpr bool forms_agree(unsigned which) {
  AnyRecord compile_time = pattern(which);
  AnyRecord run_time = compile_time;
  const vrx::spi::RegisterRun expected =
      blocks::limit_and_pack<kRun>(compile_time);
  blocks::limit_record(kRun, run_time);
  return same_run(blocks::pack_record(kRun, run_time), expected) &&
         run_time == compile_time;
}

template <const blocks::Run& kRun>
constexpr bool forms_agree_on_every_pattern() {
  for (unsigned which = 0; which < 5; ++which)
    if (!forms_agree<kRun>(which)) return false;
  return true;
}

template <std::size_t... kRuns>
constexpr bool every_run_agrees(std::index_sequence<kRuns...>) {
  return (forms_agree_on_every_pattern<*blocks::kRuns[kRuns]>() && ...);
}
template <std::size_t... kSteps>
constexpr bool every_step_agrees(std::index_sequence<kSteps...>) {
  return (
      forms_agree_on_every_pattern<*blocks::kFullWriteSteps[kSteps].run>() &&
      ...);
}

static_assert(
    every_run_agrees(std::make_index_sequence<blocks::kRuns.size()>()));
static_assert(every_step_agrees(
    std::make_index_sequence<blocks::kFullWriteSteps.size()>()));

// TXCFG b7=1 b6=0 b5=1 b4_2=9 b1_0=3: b4_2 limited to 4 and stored back,
// 0xb3 sent; the same bytes whichever form packs them.
constexpr bool txcfg_packs_and_limits() {
  std::array<unsigned char, sizeof(STTXCFG)> bytes{};
  bytes[offsetof(STTXCFG, b7)] = 1;  // little-endian: the low byte first
  bytes[offsetof(STTXCFG, b5)] = 1;
  bytes[offsetof(STTXCFG, b4_2)] = 9;
  bytes[offsetof(STTXCFG, b1_0)] = 3;
  std::array<unsigned char, sizeof(STTXCFG)> run_time = bytes;
  const vrx::spi::RegisterRun sent =
      blocks::limit_and_pack<blocks::kTxCfg>(bytes);
  blocks::limit_record(blocks::kTxCfg, run_time);
  return sent.command == 0x01 && sent.count == 1 && sent.data[0] == 0xb3 &&
         bytes[offsetof(STTXCFG, b4_2)] == 4 && run_time == bytes &&
         same_run(blocks::pack_record(blocks::kTxCfg, run_time), sent);
}
static_assert(txcfg_packs_and_limits());

// ---- At run time ----------------------------------------------------------

template <const blocks::Run& kRun>
void expect_same_packing(std::mt19937& random) {
  for (int trial = 0; trial < 2000; ++trial) {
    AnyRecord compile_time{};
    // Small values half the time: limits and single bits matter there.
    for (unsigned char& byte : compile_time)
      byte = static_cast<unsigned char>(trial % 2 == 0 ? random() % 8
                                                       : random() % 256);
    AnyRecord run_time = compile_time;
    const vrx::spi::RegisterRun expected =
        blocks::limit_and_pack<kRun>(compile_time);
    blocks::limit_record(kRun, run_time);
    const vrx::spi::RegisterRun got = blocks::pack_record(kRun, run_time);
    ASSERT_EQ(got.command, expected.command) << kRun.name;
    ASSERT_EQ(got.count, expected.count) << kRun.name;
    ASSERT_EQ(got.data, expected.data) << kRun.name << " trial " << trial;
    ASSERT_EQ(run_time, compile_time)
        << kRun.name << ": the limited record differs, trial " << trial;
  }
}

template <std::size_t... kRuns>
void expect_same_for_every_run(std::mt19937& random,
                               std::index_sequence<kRuns...>) {
  (expect_same_packing<*blocks::kRuns[kRuns]>(random), ...);
}

template <std::size_t... kSteps>
void expect_same_for_every_step(std::mt19937& random,
                                std::index_sequence<kSteps...>) {
  (expect_same_packing<*blocks::kFullWriteSteps[kSteps].run>(random), ...);
}

TEST(Pack, RunTimeFormPacksEveryRunAsTheCompileTimeOne) {
  std::mt19937 random(5120);
  expect_same_for_every_run(random,
                            std::make_index_sequence<blocks::kRuns.size()>());
}

TEST(Pack, RunTimeFormPacksWriteRegsVariantsAsTheCompileTimeOne) {
  std::mt19937 random(5121);
  expect_same_for_every_step(
      random, std::make_index_sequence<blocks::kFullWriteSteps.size()>());
}

// A record too short for a run's last field: that field is left out, as if
// it were 0, and nothing past the record is read or written.
TEST(Pack, RunTimeFormLeavesOutFieldsPastTheRecord) {
  const blocks::Run& run = blocks::kDacACfg;
  const blocks::Field& last = run.fields.back();
  std::array<unsigned char, 32> whole{};
  whole.fill(0xff);
  std::array<unsigned char, 32> cut = whole;
  const std::size_t cut_size = last.offset;
  for (std::size_t i = last.offset; i < cut.size(); ++i) whole[i] = 0;
  blocks::limit_record(run, whole);
  blocks::limit_record(run, std::span(cut.data(), cut_size));
  const vrx::spi::RegisterRun expected = blocks::pack_record(run, whole);
  const vrx::spi::RegisterRun got = blocks::pack_record(
      run, std::span<const unsigned char>(cut.data(), cut_size));
  EXPECT_EQ(got.data, expected.data);
  for (std::size_t i = cut_size; i < cut.size(); ++i) EXPECT_EQ(cut[i], 0xff);
}

}  // namespace
