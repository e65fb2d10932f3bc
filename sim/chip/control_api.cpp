// The control API of the simulated chip, for tests and tools.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "sim/sim_state.h"
#include "sim/state/persistence.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vrxsim {

namespace {

#ifndef _WIN32
// At exit (or when the library is unloaded) every adapter still open, or
// not saved, is saved. On Windows the same would run in DllMain, under the
// loader lock, where no file work belongs: there each adapter's journal has
// kept its registers as they changed, and the next open takes them in.
// A static's destructor, not atexit: that one is tied to this library's
// unloading also where atexit is replaced (sanitizers).
struct SaveAtExit {
  State& s;
  ~SaveAtExit() {
    std::lock_guard device(s.device_mutex);
    save_all(s);
  }
};
#endif

void open_adapters_changed(State& s) {
  for (Adapter& adapter : s.adapters)
    for (const auto& [handle, location] : s.open)
      if (location == adapter.location) registers_changed(s, adapter);
}

#ifdef _WIN32
State* g_state = nullptr;  // for DllMain, once made
#endif

}  // namespace

State& state() {
#ifdef _WIN32
  // Never destroyed: a destructor would run in DllMain, under the loader
  // lock, where nothing of ours belongs.
  static State* const instance = g_state = new State;
  return *instance;
#else
  static State instance;
  // Made once the state is whole, so destroyed before it.
  static const SaveAtExit save_at_exit{instance};
  return instance;
#endif
}

std::uint64_t now_ns() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(
          std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

std::unique_lock<std::mutex> lock_for_call(State& s) {
  std::unique_lock lock(s.mutex);
  if (s.halted) {
    lock.unlock();
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
  return lock;
}

}  // namespace vrxsim

using namespace vrxsim;

#ifdef _WIN32
// Unloaded by FreeLibrary (reserved is null; not at the process's end,
// where the system lets go of everything): an adapter still open (an
// aborted VI never closed it) is let go, so that the next load of this
// library in this process opens it at once. Its lock file keeps its
// journal, which that open takes in. Nothing but CloseHandle here, under the
// loader lock; no thread can be in the library while it is unloaded.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr && g_state != nullptr)
    for (Adapter& adapter : g_state->adapters) adapter.lock->release();
  return TRUE;
}
#endif

extern "C" {

VRXSIM_API void vrxsim_reset(void) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.log.clear();
  s.chips.clear();
  s.pending_failures.clear();
  s.calls_seen = 0;
  for (Adapter& adapter : s.adapters) adapter.registers = {};
  open_adapters_changed(s);
  s.device_log.clear();
  s.deviations = 0;
  s.last_deviation.clear();
}

VRXSIM_API uint64_t vrxsim_now_ns(void) { return now_ns(); }

VRXSIM_API uint32_t vrxsim_call_count(void) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return static_cast<uint32_t>(s.log.size());
}

VRXSIM_API int32_t vrxsim_get_call(uint32_t index, vrxsim_call* out) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (index >= s.log.size()) return -1;
  *out = s.log[index];
  return 0;
}

VRXSIM_API void vrxsim_get_registers(uint32_t handle,
                                     uint8_t out[VRXSIM_REGISTERS]) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const RegisterFile& chip = registers_of(s, handle);
  std::memcpy(out, chip.data(), chip.size());
}

VRXSIM_API void vrxsim_set_registers(uint32_t handle,
                                     const uint8_t in[VRXSIM_REGISTERS]) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  RegisterFile& chip = registers_of(s, handle);
  std::memcpy(chip.data(), in, chip.size());
  if (Adapter* adapter = adapter_of(s, handle)) registers_changed(s, *adapter);
}

VRXSIM_API void vrxsim_fail_call(uint32_t nth, uint32_t status) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.pending_failures[s.calls_seen + nth] = status;
}

VRXSIM_API void vrxsim_halt(void) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.halted = true;
}

VRXSIM_API uint32_t vrxsim_deviation_count(void) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.deviations;
}

VRXSIM_API const char* vrxsim_last_deviation(void) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.last_deviation.c_str();
}

VRXSIM_API int32_t vrxsim_set_adapters(const char* listing) {
  const std::string text = listing != nullptr
                               ? std::string(listing)
                               : environment("VRXSIM_ADAPTERS").value_or("1");
  std::string error;
  auto adapters = parse_adapters(text, &error);
  if (!adapters) return -1;
  State& s = state();
  std::lock_guard device(s.device_mutex);
  save_all(s);  // as if each open adapter were closed
  std::lock_guard lock(s.mutex);
  s.adapters = std::move(*adapters);
  s.adapters_error.clear();
  s.open.clear();
  s.initialised.clear();
  s.divide_by_five.clear();
  return 0;
}

VRXSIM_API uint32_t vrxsim_adapter_count(void) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return static_cast<uint32_t>(s.adapters.size());
}

VRXSIM_API int32_t vrxsim_get_adapter_registers(uint32_t index,
                                                uint8_t out[VRXSIM_REGISTERS]) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (index >= s.adapters.size()) return -1;
  const RegisterFile& chip = s.adapters[index].registers;
  std::memcpy(out, chip.data(), chip.size());
  return 0;
}

VRXSIM_API int32_t vrxsim_set_adapter_registers(
    uint32_t index, const uint8_t in[VRXSIM_REGISTERS]) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (index >= s.adapters.size()) return -1;
  RegisterFile& chip = s.adapters[index].registers;
  std::memcpy(chip.data(), in, chip.size());
  open_adapters_changed(s);
  return 0;
}

VRXSIM_API void vrxsim_strict_handles(int32_t strict) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.strict_handles = strict != 0;
}

VRXSIM_API uint32_t vrxsim_private_handle(void) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // Below the adapters' handles (0x10000001 up), never 0, never reused.
  const std::uint32_t handle = s.next_private_handle++;
  s.private_handles.insert(handle);
  s.chips[handle] = {};
  return handle;
}

VRXSIM_API uint32_t vrxsim_open_count(void) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return static_cast<uint32_t>(s.open.size());
}

VRXSIM_API uint32_t vrxsim_device_call_count(void) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return static_cast<uint32_t>(s.device_log.size());
}

VRXSIM_API int32_t vrxsim_get_device_call(uint32_t index,
                                          vrxsim_device_call* out) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (index >= s.device_log.size()) return -1;
  *out = s.device_log[index];
  return 0;
}

}  // extern "C"
