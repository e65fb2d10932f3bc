// The two FTCSPI calls, served by the register model.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "sim/chip/call_words.h"
#include "sim/sim_state.h"
#include "sim/state/persistence.h"
#include "spi/command_byte.h"
#include "spi/ftcspi.h"
#include "spi/ftcspi_status.h"

namespace vrxsim {

namespace {

// Through uintptr_t, so that a 32-bit address widens with zeros. The record keeps the number only,
// to tell which buffer a caller passed.
std::uint64_t address_of(const void* p) {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
}

// Counts the call and returns the status injected for it, or 0.
std::uint32_t take_injected_status(State& s) {
  // Counted before the lookup, which makes the numbering start at 1: after 4 calls,
  // vrxsim_fail_call(1, status) stores key 5, and the next call looks up 5. Calls that go on to
  // fail count as well.
  ++s.calls_seen;
  const auto failure = s.pending_failures.find(s.calls_seen);
  if (failure == s.pending_failures.end()) return 0;
  const std::uint32_t status = failure->second;
  // Each injected failure is used once; a repeat of the transfer is served normally.
  s.pending_failures.erase(failure);
  return status;
}

// The registers the call reaches, or nullptr (and *status set) when it
// fails; *adapter is the open adapter they belong to, or nullptr.
RegisterFile* target_of(State& s, std::uint32_t handle, std::uint32_t* status,
                        Adapter** adapter) {
  *adapter = nullptr;
  *status = take_injected_status(s);
  // An injected status wins over every check of the handle, and *adapter stays null.
  if (*status != 0) return nullptr;
  *adapter = adapter_of(s, handle);
  // Without strict handles an unknown handle passes on to registers_of() with no adapter.
  if (s.strict_handles && *adapter == nullptr &&
      !s.private_handles.contains(handle)) {
    *status = vrx::spi::kFtcInvalidHandle;
    return nullptr;
  }
  // Opened, but not set up for SPI: the vendor's FTCSPI would send the
  // bytes as whatever mode the channel is in.
  if (*adapter != nullptr && !s.initialised.contains(handle)) {
    *adapter = nullptr;
    *status = vrx::spi::kFtcDeviceNotOpened;
    return nullptr;
  }
  if (*adapter != nullptr) {
    // Never into a lock file nobody else sees.
    std::string text;
    *status = check_adapter_lock(**adapter, &text);
    // The text is kept under its status code, so a later lock failure with the same code replaces
    // it.
    if (*status != 0) {
      s.status_texts[*status] = text;
      *adapter = nullptr;
      return nullptr;
    }
  }
  // The pointer leads into the shared state: use it only while s.mutex is held.
  return &registers_of(s, handle);
}

// Checks, times and logs a transfer that has been served; its status.
std::uint32_t finish(State& s, vrxsim_call& call) {
  // Must come before the push, as the deviation text takes the call's index from the size of
  // s.log. Failed transfers pass through here too, so they are checked and logged like the others.
  check_fixed_arguments(s, call);
  // Set before the push, which copies the record, and before the log file is written, so that file
  // work does not count as transfer time.
  call.exit_ns = now_ns();
  s.log.push_back(call);
  log_transfer(s, call);
  return call.status;
}

}  // namespace

}  // namespace vrxsim

using namespace vrxsim;

extern "C" FTCSPI_EXPORT uint32_t FTCSPI_CALL
ftcspi_write(uint32_t handle, uint32_t* write_start_condition, uint32_t arg3,
             uint32_t arg4, uint32_t control_bits,
             uint8_t* write_control_buffer, uint32_t control_bytes,
             uint32_t arg8, uint32_t data_bits, uint8_t* write_data_buffer,
             uint32_t data_bytes, uint32_t* wait_data_write_complete,
             uint32_t* high_pins_write_active_states) {
  vrxsim_call call{};
  // Taken before the lock, so the time spent waiting for another call is part of the transfer.
  call.entry_ns = now_ns();
  call.kind = VRXSIM_WRITE;
  call.handle = handle;
  // A null array leaves the zeros of call{} in the record; null high pins or wait words therefore
  // pass the later check as all zero.
  set_words_at<kStartWords>(call, offsetof(vrxsim_call, start_condition),
                            write_start_condition);
  call.arg3 = arg3;
  call.arg4 = arg4;
  call.control_bits = control_bits;
  call.control_bytes = control_bytes;
  call.arg8 = arg8;
  call.arg9 = data_bits;
  call.data_bytes = data_bytes;
  set_words_at<kWaitWords>(call, offsetof(vrxsim_call, wait_complete),
                           wait_data_write_complete);
  set_words_at<kHighPinWords>(call, offsetof(vrxsim_call, high_pins),
                              high_pins_write_active_states);
  call.control_byte = write_control_buffer[0];
  // Caps both the recorded bytes and those that reach the registers at VRXSIM_MAX_DATA, while
  // call.data_bytes keeps the count as passed, for the argument check.
  const std::uint32_t logged =
      std::min<std::uint32_t>(data_bytes, VRXSIM_MAX_DATA);
  std::memcpy(call.data, write_data_buffer, logged);
  call.control_buffer = address_of(write_control_buffer);
  call.data_buffer = address_of(write_data_buffer);

  State& s = state();
  // Held until the return, through finish(), so the log has the transfers in the order in which
  // they touched the registers. On a halted simulator this never returns, and the call is not
  // logged.
  const auto lock = lock_for_call(s);
  Adapter* adapter = nullptr;
  std::uint32_t status = 0;  // the record's own may sit at any address
  RegisterFile* chip = target_of(s, handle, &status, &adapter);
  call.status = status;
  // A write whose control byte says read changes no register, yet is logged with status 0.
  if (chip != nullptr && !vrx::spi::is_read(call.control_byte)) {
    // Compared afterwards, so that rewriting the same values does not report a change. Handles
    // without an adapter have nothing to report to.
    const RegisterFile before = *chip;
    for (std::uint32_t i = 0; i < logged; ++i)
      (*chip)[vrx::spi::register_of_data_byte(call.control_byte, i)] =
          call.data[i];
    if (adapter != nullptr && *chip != before) registers_changed(s, *adapter);
  }
  return finish(s, call);
}

extern "C" FTCSPI_EXPORT uint32_t FTCSPI_CALL
ftcspi_read(uint32_t handle, uint32_t* read_start_condition, uint32_t arg3,
            uint32_t arg4, uint32_t control_bits, uint8_t* write_control_buffer,
            uint32_t control_bytes, uint32_t arg8, uint32_t arg9,
            uint32_t data_bits_to_read, uint8_t* read_data_buffer,
            uint32_t* num_data_bytes_returned,
            uint32_t* high_pins_write_active_states) {
  vrxsim_call call{};
  call.entry_ns = now_ns();
  call.kind = VRXSIM_READ;
  call.handle = handle;
  set_words_at<kStartWords>(call, offsetof(vrxsim_call, start_condition),
                            read_start_condition);
  call.arg3 = arg3;
  call.arg4 = arg4;
  call.control_bits = control_bits;
  call.control_bytes = control_bytes;
  call.arg8 = arg8;
  call.arg9 = arg9;
  call.data_bits_to_read = data_bits_to_read;
  set_words_at<kHighPinWords>(call, offsetof(vrxsim_call, high_pins),
                              high_pins_write_active_states);
  call.control_byte = write_control_buffer[0];
  // Read as an input before the 1 is stored further down, so the caller must set it beforehand.
  call.returned_on_entry = *num_data_bytes_returned;
  call.control_buffer = address_of(write_control_buffer);
  call.data_buffer = address_of(read_data_buffer);

  State& s = state();
  const auto lock = lock_for_call(s);
  Adapter* adapter = nullptr;
  std::uint32_t status = 0;
  const RegisterFile* chip = target_of(s, handle, &status, &adapter);
  call.status = status;
  // On failure the caller's buffer and count stay untouched, and the record's read_value stays 0.
  if (chip != nullptr) {
    call.read_value = (*chip)[vrx::spi::register_of(call.control_byte)];
    // One byte is returned whatever data_bits_to_read asks for; an unexpected width shows up only
    // as a deviation.
    read_data_buffer[0] = call.read_value;
    *num_data_bytes_returned = 1;
  }
  return finish(s, call);
}
