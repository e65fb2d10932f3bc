#pragma once
// Counts every heap allocation of the process (malloc and its kin, which
// operator new uses too) while the benchmark runs.
#include <cstdint>

namespace vrxbench {

std::uint64_t heap_allocations();

}  // namespace vrxbench
