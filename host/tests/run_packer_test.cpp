// The tool's run-time packer against the library's compile-time one: for
// every run of the register description (write_reg's variants too), the
// same bytes and the same limited record from any record.
#include "chip/run_packer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <utility>

#include "blocks/pack.h"
#include "blocks/register_map.h"

namespace {

namespace blocks = vrx::blocks;

// Larger than every input record; fields read past a record's end would
// show as a difference in what is packed.
struct AnyRecord {
  unsigned char bytes[32];
};

template <const blocks::Run& kRun>
void expect_same_packing(std::mt19937& random) {
  for (int trial = 0; trial < 2000; ++trial) {
    AnyRecord compile_time{};
    // Small values half the time: limits and single bits matter there.
    for (unsigned char& byte : compile_time.bytes)
      byte = static_cast<unsigned char>(trial % 2 == 0 ? random() % 8
                                                       : random() % 256);
    AnyRecord run_time = compile_time;
    const vrx::spi::RegisterRun expected =
        blocks::limit_and_pack<kRun>(compile_time);
    vrxtool::limit_record(kRun, run_time.bytes);
    const vrx::spi::RegisterRun got =
        vrxtool::pack_record(kRun, run_time.bytes);
    ASSERT_EQ(got.command, expected.command) << kRun.name;
    ASSERT_EQ(got.count, expected.count) << kRun.name;
    ASSERT_EQ(got.data, expected.data) << kRun.name << " trial " << trial;
    ASSERT_EQ(
        std::memcmp(run_time.bytes, compile_time.bytes, sizeof run_time.bytes),
        0)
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

TEST(RunPacker, PacksEveryRunAsTheLibraryDoes) {
  std::mt19937 random(5120);
  expect_same_for_every_run(random,
                            std::make_index_sequence<blocks::kRuns.size()>());
}

TEST(RunPacker, PacksWriteRegsVariantsAsTheLibraryDoes) {
  std::mt19937 random(5121);
  expect_same_for_every_step(
      random, std::make_index_sequence<blocks::kFullWriteSteps.size()>());
}

}  // namespace
