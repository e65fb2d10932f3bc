// The libFTCSPI.so over the MPSSE engine model that hosts use as an adapter
// of their own: one FT2232D with a VRX5120 on its pins, listed from the
// start. VRX5120_MODEL_STATE names a file that keeps the chip's registers
// between runs (32 hex bytes), as a powered chip keeps them; VRX5120_TRACE
// traces its pins.
#include <cstdio>
#include <cstdlib>

#include "ftdi/model/model_bus.h"
#include "ftdi/model/model_control.h"

namespace vrx::ftdi::model {
namespace {

const char* state_file() {
  const char* path = std::getenv("VRX5120_MODEL_STATE");
  return path != nullptr && *path != '\0' ? path : nullptr;
}

// A file that is not there is a chip at power-up; one that cannot be read
// as registers is said so, and the chip starts at 0 too.
void load(const char* path, SpiTarget::Registers& registers) {
  std::FILE* in = std::fopen(path, "r");
  if (in == nullptr) return;
  SpiTarget::Registers read{};
  bool complete = true;
  for (auto& byte : read) {
    unsigned value = 0;
    if (std::fscanf(in, "%2x", &value) != 1) {
      complete = false;
      break;
    }
    byte = static_cast<std::uint8_t>(value);
  }
  std::fclose(in);
  if (complete) {
    registers = read;
  } else {
    std::fprintf(stderr,
                 "model FTCSPI: %s is not 32 hex bytes; registers start at 0\n",
                 path);
  }
}

void save(const char* path, const SpiTarget::Registers& registers) {
  std::FILE* out = std::fopen(path, "w");
  bool written = out != nullptr;
  for (std::size_t i = 0; written && i < registers.size(); ++i)
    written = std::fprintf(out, i + 1 < registers.size() ? "%02x " : "%02x\n",
                           registers[i]) > 0;
  if (out != nullptr && std::fclose(out) != 0) written = false;
  if (!written)
    std::fprintf(stderr, "model FTCSPI: registers not saved to %s\n", path);
}

// Constructed at load, after the bus it fills: destroyed at exit before it.
struct OneAdapter {
  OneAdapter() {
    auto& adapter =
        model_bus().add_adapter("Dual RS232", FTDI_MODEL_LOCATION, false);
    if (const char* path = state_file()) load(path, adapter.target.registers());
  }
  ~OneAdapter() {
    if (const char* path = state_file())
      save(path, model_bus().adapter(0).target.registers());
  }
} one_adapter;

}  // namespace
}  // namespace vrx::ftdi::model
