#pragma once
// Runs this program again as a fresh process with one argument list and
// reads the one number it prints: for the first call of an export in a
// process, which no earlier call has taught anything.
#include <optional>

namespace vrxbench {

// The number this program prints when run with "--first-call INDEX";
// nullopt if it could not be run or printed none.
std::optional<double> first_call_in_fresh_process(int index);

}  // namespace vrxbench
