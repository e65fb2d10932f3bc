/*
 * Compares the near-constant arguments of a recorded transfer with the values expected for its
 * kind, write or read. A mismatch is only counted and described in the shared state; the call's
 * status stays as it is. One call can add several deviations, of which only the last keeps its
 * text.
 */
#include <cstdio>

#include "sim/chip/call_words.h"
#include "sim/sim_state.h"
#include "spi/ftcspi.h"

namespace vrxsim {

namespace {

void expect(State& s, const vrxsim_call& call, const char* what,
            std::uint32_t got, std::uint32_t want) {
  if (got == want) return;
  ++s.deviations;
  char text[160];
  // The call is checked before it is pushed to s.log, so the size is the index it will get: 0 for
  // the first.
  std::snprintf(text, sizeof text, "%s call %zu: %s is %u, expected %u",
                call.kind == VRXSIM_WRITE ? "write" : "read", s.log.size(),
                what, static_cast<unsigned>(got), static_cast<unsigned>(want));
  s.last_deviation = text;
}

}  // namespace

void check_fixed_arguments(State& s, const vrxsim_call& call) {
  static constexpr std::uint32_t kStart[FTCSPI_CONDITION_WORDS] =
      FTCSPI_START_CONDITION;
  const auto start = start_condition_of(call);
  for (std::size_t i = 0; i < start.size(); ++i)
    expect(s, call, "start condition word", start[i], kStart[i]);
  expect(s, call, "argument 3", call.arg3, FTCSPI_MSB_FIRST);
  expect(s, call, "argument 4", call.arg4, FTCSPI_FALLING_EDGE);
  expect(s, call, "control bits", call.control_bits, FTCSPI_CONTROL_BITS);
  expect(s, call, "control bytes", call.control_bytes, FTCSPI_CONTROL_BYTES);
  expect(s, call, "argument 8", call.arg8,
         call.kind == VRXSIM_WRITE ? FTCSPI_WITH_DATA : FTCSPI_MSB_FIRST);
  for (std::uint32_t word : high_pins_of(call))
    expect(s, call, "high pins word", word, 0);
  if (call.kind == VRXSIM_WRITE) {
    // The range test itself is the value compared, so 5 bytes read as "is 0, expected 1".
    expect(s, call, "data bytes in 1..4",
           call.data_bytes >= 1 && call.data_bytes <= 4, 1);
    expect(s, call, "data bits", call.arg9, 8 * call.data_bytes);
    for (std::uint32_t word : wait_complete_of(call))
      expect(s, call, "wait complete word", word, 0);
  } else {
    // In a read this argument is a clock edge; in a write the same field holds the bit count.
    expect(s, call, "argument 9", call.arg9, FTCSPI_FALLING_EDGE);
    expect(s, call, "data bits to read", call.data_bits_to_read,
           FTCSPI_READ_BITS);
  }
}

}  // namespace vrxsim
