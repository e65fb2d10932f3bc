#pragma once
// The tuning-word table, proven at compile time against the pure functions
// and run through FREQNCO by nco_exports_test.cpp.
#include <array>
#include <cstddef>
#include <cstdint>

#include "blocks/nco.h"

namespace vrxtest {

struct TuningCase {
  const char* what;
  std::uint32_t frequency;  // bit pattern of the signed field
  std::uint32_t clock;
  std::uint8_t multiplier_code;
  std::uint32_t divisor;
  std::uint32_t word;
};

inline constexpr std::array kTuningCases{
    TuningCase{"ten_mhz_x4", 10000000, 100000000, 1, 400000000, 0x06666666},
    // 42949672.96: truncated, not rounded.
    TuningCase{"fraction_above_half_truncated", 2000000, 100000000, 0,
               200000000, 0x028f5c28},
    TuningCase{"code_7_gives_8", 10000000, 100000000, 7, 800000000, 0x03333333},
    // -107374182.4 moves toward zero: 0xf999999a, not 0xf9999999.
    TuningCase{"negative_truncated_toward_zero", 0xff676980, 100000000, 1,
               400000000, 0xf999999a},
    // 2.5 x 2^32 keeps only its low 32 bits.
    TuningCase{"quotient_wraps", 500000000, 100000000, 0, 200000000,
               0x80000000},
    TuningCase{"negative_quotient_wraps", 0xe2329b00, 100000000, 0, 200000000,
               0x80000000},
    // 2 x 0x90000000 = 0x120000000 is reduced before dividing.
    TuningCase{"product_reduced_before_dividing", 3, 0x90000000, 0, 0x20000000,
               0x00000018},
    TuningCase{"product_reduced_code_1", 1, 0x40000001, 1, 4, 0x40000000},
    // The reduced divisor is unsigned: 0xfffffff8, never -8.
    TuningCase{"divisor_above_2_31_unsigned", 1, 0xffffffff, 255, 0xfffffff8,
               0x00000001},
    // -2^32 / 12 = -357913941.33: 0xeaaaaaab, flooring would give ...aa.
    TuningCase{"minus_one_over_12", 0xffffffff, 3, 1, 12, 0xeaaaaaab},
    // -2^63 / 2 = -2^62, low 32 bits 0.
    TuningCase{"most_negative_over_2", 0x80000000, 1, 0, 2, 0x00000000},
    TuningCase{"zero_frequency", 0, 100000000, 1, 400000000, 0x00000000},
    TuningCase{"multiplier_code_0_gives_2", 1, 1, 0, 2, 0x80000000},
    TuningCase{"multiplier_code_1_gives_4", 1, 1, 1, 4, 0x40000000},
    TuningCase{"multiplier_code_2_gives_8", 1, 1, 2, 8, 0x20000000},
    TuningCase{"multiplier_code_255_gives_8", 1, 1, 255, 8, 0x20000000},
};

// Index of the first row the functions disagree with; the table's size if
// none (a failing assertion prints the index).
constexpr std::size_t first_wrong_tuning_case() {
  for (std::size_t i = 0; i < kTuningCases.size(); ++i) {
    const TuningCase& c = kTuningCases[i];
    if (vrx::blocks::tuning_divisor(c.clock, c.multiplier_code) != c.divisor ||
        vrx::blocks::tuning_word(static_cast<std::int32_t>(c.frequency),
                                 c.divisor) != c.word)
      return i;
  }
  return kTuningCases.size();
}
static_assert(first_wrong_tuning_case() == kTuningCases.size());

// Divisors that reduce to 0: FREQNCO refuses them.
struct ZeroDivisorCase {
  const char* what;
  std::uint32_t clock;
  std::uint8_t multiplier_code;
};

inline constexpr std::array kZeroDivisorCases{
    ZeroDivisorCase{"clock_0", 0, 1},
    ZeroDivisorCase{"clock_2_31_code_0", 0x80000000, 0},
    ZeroDivisorCase{"clock_2_30_code_1", 0x40000000, 1},
    ZeroDivisorCase{"clock_3_x_2_30_code_1", 0xc0000000, 1},
    ZeroDivisorCase{"clock_2_29_code_2", 0x20000000, 2},
    ZeroDivisorCase{"clock_3_x_2_29_code_255", 0x60000000, 255},
};

constexpr bool all_divisors_zero() {
  for (const ZeroDivisorCase& c : kZeroDivisorCases)
    if (vrx::blocks::tuning_divisor(c.clock, c.multiplier_code) != 0)
      return false;
  return true;
}
static_assert(all_divisors_zero());

}  // namespace vrxtest
