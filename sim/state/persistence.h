#pragma once
// Adapters' registers kept across processes in the state file (VRXSIM_STATE):
// read when an adapter is opened, saved when it is closed and when the
// process ends, each under a short lock of the file; between the two the
// adapter's own lock keeps other processes from opening it.
#include <cstdint>
#include <string>

#include "sim/sim_state.h"

namespace vrxsim {

// The registers the adapter starts from at its open: from the state file, or
// from its journal when the last process to hold it ended without saving,
// or all 0 with VRXSIM_RESET (first open in this process). Waits while
// another process holds the adapter, up to VRXSIM_WAIT. Returns 0, or the
// open's status with the text for it: 3 (state file refused or unusable),
// 27 (held elsewhere all that time). Caller holds device_mutex only.
std::uint32_t load_adapter(State& s, Adapter& adapter, RegisterFile* registers,
                           std::string* text);

// At every transfer on an open adapter and before its save: 0 while this
// process still holds the adapter's lock file at its path, or made it anew
// there when it was removed and no other process has taken the adapter
// since; else the adapter is lost to this process (it holds no lock, its
// registers are saved nowhere): 27 with why in *text, at this call and
// every later one until its close. Caller holds the mutex.
std::uint32_t check_adapter_lock(Adapter& adapter, std::string* text);

// Saves registers as the adapter's line and then lets it go. Returns 0, or
// 4 with the reason in *text: the adapter stays held and its registers are
// saved at its next close or at the process's end; or, when the adapter was
// lost (check_adapter_lock), saves nothing and gives 4 with why. Caller holds
// device_mutex only.
std::uint32_t save_adapter(State& s, Adapter& adapter,
                           const RegisterFile& registers, std::string* text);

// Saves every adapter open or not yet saved (process end, or adapters
// replaced); failures are said on stderr.
void save_all(State& s);

// Says text on stderr, unless it was the last thing said.
void report(const std::string& text);

}  // namespace vrxsim
