// USB round trips and sleeps of each export of libVRX5120.so through the
// libftdi1 FTCSPI, counted over the MPSSE engine model (its libFTCSPI.so is
// loaded by path first, so the library binds it). Beside them the same for
// FTCSPI's own read, which always polls the high pins after a 5 ms sleep:
// measured once with a high pin flagged, then added per read.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "VRX5120.h"
#include "ftdi/model/model_control.h"
#include "spi/ftcspi.h"
#include "spi/ftcspi_devices.h"

namespace {

// dlsym returns an untyped address, so Fn must be the symbol's exact function pointer type.
// Callers take it from the declaration with decltype or use a named function type.
template <typename Fn>
Fn bind(void* module, const char* name) {
  return reinterpret_cast<Fn>(dlsym(module, name));
}

// RTLD_NOW resolves function references during loading, so a missing one ends the program here
// with code 2 instead of in a later call. The caller's mode decides whether the symbols are
// visible to modules loaded afterwards.
void* module_or_exit(const char* path, int mode) {
  void* module = dlopen(path, RTLD_NOW | mode);
  if (module == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    std::exit(2);
  }
  return module;
}

// Members are initialized in declaration order, and the code relies on it: the model is loaded
// globally before the library that binds to it, and the function pointers are looked up after
// both. The modules stay loaded until the process ends.
struct Model {
  void* ftcspi = module_or_exit(MODEL_FTCSPI_PATH, RTLD_GLOBAL);
  void* vrx5120 = module_or_exit(VRX5120_LIBRARY_PATH, RTLD_LOCAL);
  decltype(&ftdi_model_reset) reset =
      bind<decltype(&ftdi_model_reset)>(ftcspi, "ftdi_model_reset");
  decltype(&ftdi_model_get_counters) counters =
      bind<decltype(&ftdi_model_get_counters)>(ftcspi,
                                               "ftdi_model_get_counters");
  decltype(&ftdi_model_clear_counters) clear =
      bind<decltype(&ftdi_model_clear_counters)>(ftcspi,
                                                 "ftdi_model_clear_counters");
  ftcspi_open_ex_fn open = bind<ftcspi_open_ex_fn>(ftcspi, "ftcspi_open_ex");
  ftcspi_init_device_fn init =
      bind<ftcspi_init_device_fn>(ftcspi, "ftcspi_init_device");
  ftcspi_close_fn close = bind<ftcspi_close_fn>(ftcspi, "ftcspi_close");
  decltype(&ftcspi_read) read =
      bind<decltype(&ftcspi_read)>(ftcspi, "ftcspi_read");

  // Gives each measurement a freshly reset model with an open, initialized device. The counters
  // are cleared last so that the traffic of opening and initializing is not charged to the call
  // being measured. A failure exits with code 3.
  std::uint32_t open_adapter() {
    reset(1);
    char name[] = FTDI_MODEL_NAME;
    std::uint32_t handle = 0;
    if (open(name, FTDI_MODEL_LOCATION, &handle) != 0 || init(handle, 5) != 0)
      std::exit(3);
    clear();
    return handle;
  }
};

// Needs a Model named m in scope. The :: is required because the new local has the same name as
// the declared function; decltype does not evaluate it, so no link to the library is needed.
#define BIND(fn) const auto fn = bind<decltype(&::fn)>(m.vrx5120, #fn)

}  // namespace

// Measures the extra cost of one polled read, then runs each listed export on its own fresh device
// and prints its counts beside that extra cost. Returns 4 as soon as an export reports a nonzero
// status.
int main() {
  Model m;
  BIND(COMMon);
  BIND(TXCFG);
  BIND(FREQNCO);
  BIND(DAC_A_CFG);
  BIND(DAC_A_AUX);
  BIND(write_reg);
  BIND(read_reg);
  BIND(load_excel);
  BIND(DAC_Current);
  BIND(minus);

  STCOMMon common{1, 0, 1, 0, 1, 1, 1, 0};
  // 9 and 7 exceed the limits of 4 and 3. The first call writes the limits back, so the later
  // write_reg sees 4 and 3.
  STTXCFG tx{1, 0, 1, 9, 7};
  STPLLCFG pll{1, 1, 1, 3, 2};
  STFREQNCO freq{10000000};
  STPHINCO phase{0x1234};
  // DAC_A_CFG runs first and lowers 0x900 to 0x7ff, so write_reg's higher limit of 0xfff changes
  // nothing. It leaves 0x41 alone, which write_reg then lowers to 0x3f.
  STDAC_CFG cfg{0, 1, 0x20, 0x41, 0x900};
  STDAC_AUX aux{1, 0x400};
  PLLTest pll_test{1, 1};
  DACTest01 dac01{0x7f};
  DACTest23 dac23{5, 3};
  Functional_test functional{1, 0, 1, 0x0a};
  name minus_in{1, 1};
  VRX_5120 row{0x01, 0x5a};
  OUTCTRL out_ctrl{};
  OUTFREQNCO out_freq{};
  OUTDAC_CFG out_cfg{};
  OUTDAC_AUX out_aux{};
  readVRX_5120 value{};
  rdVRX_5120 all{};
  ADDVAL echo{};

  struct Export {
    const char* name;
    // The callables capture main's records by reference, so changes made by one export carry over
    // to the next.
    std::function<std::int32_t(std::uint32_t)> call;
  };
  const std::vector<Export> exports = {
      {"COMMon",
       [&](std::uint32_t h) { return COMMon(h, &common, &out_ctrl); }},
      {"TXCFG", [&](std::uint32_t h) { return TXCFG(h, &tx, &out_ctrl); }},
      {"FREQNCO",
       [&](std::uint32_t h) {
         // Code 1 gives k = 4 and a divisor of 400000000, so the word is 10000000 * 2^32 /
         // 400000000 = 107374182, or 0x06666666.
         return FREQNCO(h, &freq, 100000000, 1, &out_freq);
       }},
      {"DAC_A_CFG",
       [&](std::uint32_t h) { return DAC_A_CFG(h, &cfg, &out_cfg); }},
      {"DAC_A_AUX",
       [&](std::uint32_t h) { return DAC_A_AUX(h, &aux, &out_aux); }},
      {"DAC_Current",
       [&](std::uint32_t h) {
         return DAC_Current(h, &pll_test, &dac01, &dac01, &dac23, &dac23,
                            &functional);
       }},
      {"minus", [&](std::uint32_t h) { return minus(h, &minus_in); }},
      {"load_excel",
       [&](std::uint32_t h) { return load_excel(h, &row, &echo); }},
      {"write_reg",
       [&](std::uint32_t h) {
         return write_reg(h, &common, &tx, &pll, &freq, &phase, &cfg, &cfg,
                          &aux, &aux);
       }},
      {"read_reg(read_all 0)",
       [&](std::uint32_t h) { return read_reg(h, 0x02, &value, 0, nullptr); }},
      {"read_reg(read_all 1)",
       [&](std::uint32_t h) { return read_reg(h, 0x02, &value, 1, &all); }},
  };

  // FTCSPI's read: the same read with GPIOH1 flagged, as its poll is
  // always made.
  ftdi_model_counters plain{};
  ftdi_model_counters polled{};
  {
    const std::uint32_t h = m.open_adapter();
    std::uint32_t start[4] = {0, 1, 1, 0};
    std::uint32_t pins[8] = {};
    // 0x80 | 0x02, the command read_reg sends for address 0x02.
    std::uint8_t control[256] = {0x82};
    std::uint8_t data[16] = {};
    std::uint32_t returned = 0;
    m.read(h, start, 1, 0, 8, control, 1, 1, 0, 8, data, &returned, pins);
    m.counters(&plain);
    // Without this the second snapshot would include the first read too.
    m.clear();
    // The caller changes only this flag between the two reads, so subtracting their counts
    // isolates the poll.
    pins[0] = 1;
    m.read(h, start, 1, 0, 8, control, 1, 1, 0, 8, data, &returned, pins);
    m.counters(&polled);
    m.close(h);
  }
  // These unsigned differences rely on the polled read costing at least as much as the plain one;
  // a smaller count would wrap.
  const std::uint32_t poll_trips = polled.usb_reads - plain.usb_reads;
  const std::uint32_t poll_sleeps = polled.sleeps - plain.sleeps;
  const std::uint32_t poll_ms = polled.slept_ms - plain.slept_ms;

  std::printf("%-22s %7s %7s %7s %9s | %s\n", "export", "writes", "replies",
              "sleeps", "slept ms", "FTCSPI's own read: +replies +sleeps +ms");
  for (const Export& e : exports) {
    const std::uint32_t h = m.open_adapter();
    if (e.call(h) != 0) return 4;
    ftdi_model_counters c{};
    // The snapshot is taken before closing, so the close adds nothing to the row.
    m.counters(&c);
    m.close(h);
    const std::uint32_t reads = c.usb_reads;  // one reply per library read
    // The poll's cost scales with the replies: read_reg with read_all 1 makes 1 + 26 = 27 reads
    // and adds 27 times the difference, while a row with no replies adds 0.
    std::printf("%-22s %7u %7u %7u %9u | +%-3u +%-3u +%-5u\n", e.name,
                c.usb_writes, c.usb_reads, c.sleeps, c.slept_ms,
                reads * poll_trips, reads * poll_sleeps, reads * poll_ms);
  }
  return 0;
}
