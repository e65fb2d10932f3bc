/*
 * Finds the control functions of a simulated chip by name and wraps them so that the rest of the
 * tool can restore and read its registers and list the transfers it saw. Binding comes first and
 * succeeds as a whole or not at all, so a caller can take an empty result to mean that no
 * simulated chip is in use. The recorded calls can then be turned into wire bytes or log lines.
 */
#include "simulator/sim_control.h"

#include "inputs/numbers.h"

namespace vrxtool {

namespace {
constexpr const char* kModule = "FTCSPI";

// The module whose transfers the VRX5120 library calls. On Linux another
// libFTCSPI.so (given with --ftcspi, with no SONAME or another one) can be
// loaded beside the simulated one; its control API would then steer a chip
// that sees none of the transfers. FTCSPI.dll is one module by its name.
std::string transfer_module(const DynamicLibrary& library) {
#ifdef _WIN32
  return library.dependency_path(kModule);
#else
  void* write = library.dependency_symbol(kModule, "ftcspi_write");
  return write == nullptr ? std::string() : DynamicLibrary::module_of(write);
#endif
}

template <typename Function>
bool bind_one(const DynamicLibrary& library, const std::string& module,
              const char* name, Function& to) {
  // A symbol found by name may live in a different module from the transfers, so its address is
  // traced back to its module and compared before it is accepted.
  void* address = library.dependency_symbol(kModule, name);
  if (address == nullptr || DynamicLibrary::module_of(address) != module)
    return false;
  to = reinterpret_cast<Function>(address);
  return true;
}
}  // namespace

std::optional<SimControl> SimControl::bind(const DynamicLibrary& library) {
  SimControl sim;
  const std::string module = transfer_module(library);
  // An empty module name stops the chain before any lookup. The first function that fails ends it
  // too, and the partly filled sim is then dropped.
  const bool complete =
      !module.empty() &&
      bind_one(library, module, "vrxsim_reset", sim.reset_) &&
      bind_one(library, module, "vrxsim_call_count", sim.call_count_) &&
      bind_one(library, module, "vrxsim_get_call", sim.get_call_) &&
      bind_one(library, module, "vrxsim_get_registers", sim.get_registers_) &&
      bind_one(library, module, "vrxsim_set_registers", sim.set_registers_) &&
      bind_one(library, module, "vrxsim_fail_call", sim.fail_call_) &&
      bind_one(library, module, "vrxsim_halt", sim.halt_);
  if (!complete) return std::nullopt;
  return sim;
}

RegisterFile SimControl::registers(std::uint32_t handle) const {
  RegisterFile file{};
  get_registers_(handle, file.data());
  return file;
}

void SimControl::set_registers(std::uint32_t handle,
                               const RegisterFile& file) const {
  set_registers_(handle, file.data());
}

std::vector<vrxsim_call> SimControl::calls() const {
  // The count is taken once and sizes the vector, so a call recorded during the copying is left
  // out.
  std::vector<vrxsim_call> calls(call_count_());
  for (std::uint32_t i = 0; i < calls.size(); ++i) get_call_(i, &calls[i]);
  return calls;
}

std::vector<std::uint8_t> wire_bytes(const vrxsim_call& call) {
  std::vector<std::uint8_t> bytes;
  bytes.push_back(call.control_byte);
  // A read sends its command byte alone. For a write, data_bytes can exceed what the record
  // stores, so the loop also stops at VRXSIM_MAX_DATA.
  if (call.kind == VRXSIM_WRITE)
    for (std::uint32_t i = 0; i < call.data_bytes && i < VRXSIM_MAX_DATA; ++i)
      bytes.push_back(call.data[i]);
  return bytes;
}

std::string describe_call(const vrxsim_call& call) {
  std::string line = call.kind == VRXSIM_WRITE ? "write" : "read";
  for (const std::uint8_t byte : wire_bytes(call))
    line.append(" ").append(hex(byte));
  // The value read is shown only for a read that succeeded: command 0x82 failing with status 4
  // gives "read 0x82 (status 4)".
  if (call.kind == VRXSIM_READ && call.status == 0)
    line += " -> " + hex(call.read_value);
  if (call.status != 0) line += " (status " + std::to_string(call.status) + ")";
  return line;
}

}  // namespace vrxtool
