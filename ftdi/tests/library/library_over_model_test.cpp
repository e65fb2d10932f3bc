// Every export of libVRX5120.so through the libFTCSPI.so on libftdi1's
// code, over the MPSSE engine model: the registers must end up as on the
// simulated chip, and the outputs as there. The simulated chip runs the
// same calls in a child process, forked before the model is loaded (the
// library binds the first libFTCSPI.so loaded in a process).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "ftdi/model/model_control.h"
#include "ftdi/tests/vrx5120_library.h"
#include "spi/ftcspi.h"
#include "spi/ftcspi_devices.h"
#include "tests/support/write_reg_records.h"

namespace vrx::ftdi::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Registers = std::array<std::uint8_t, 32>;

template <typename T>
void keep(Bytes& observed, const T& record) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  observed.insert(observed.end(), bytes, bytes + sizeof record);
}

struct Scenario {
  const char* what;
  std::function<std::int32_t(const Vrx5120Library&, std::uint32_t, Bytes&)> run;
  std::uint32_t usb_writes;  // over the model; never a sleep
  std::uint32_t usb_reads;
};

std::int32_t write_all(const Vrx5120Library& l, std::uint32_t h, Bytes& o) {
  vrxtest::WriteRegRecords records;
  const std::int32_t s = records.send(l.write_reg, h);
  keep(o, records.txcfg);
  keep(o, records.dac_a_cfg);
  return s;
}

std::int32_t test_registers(const Vrx5120Library& l, std::uint32_t h, Bytes&) {
  const PLLTest pll{0, 1};
  const DACTest0 dac0{0x33};
  const DACTest1 dac1{0x41};
  const DACTest2 dac2{5, 3};
  const DACTest3 dac3{2, 9};
  const Functional_test functional{1, 0, 1, 0x0a};
  return l.DAC_Current(h, &pll, &dac0, &dac1, &dac2, &dac3, &functional);
}

const std::vector<Scenario>& scenarios() {
  static const std::vector<Scenario> list = {
      {"COMMon",
       [](const Vrx5120Library& l, std::uint32_t h, Bytes& o) {
         const STCOMMon in{1, 0, 1, 0, 1, 1, 0, 1};
         OUTCOMMon out{};
         const std::int32_t s = l.COMMon(h, &in, &out);
         keep(o, out);
         return s;
       },
       1, 0},
      {"TXCFG limited",
       [](const Vrx5120Library& l, std::uint32_t h, Bytes& o) {
         STTXCFG in{1, 0, 1, 9, 3};
         OUTTXCFG out{};
         const std::int32_t s = l.TXCFG(h, &in, &out);
         keep(o, in);
         keep(o, out);
         return s;
       },
       1, 0},
      {"PLLCFG limited",
       [](const Vrx5120Library& l, std::uint32_t h, Bytes& o) {
         STPLLCFG in{1, 1, 0, 3, 3};
         OUTPLLCFG out{};
         const std::int32_t s = l.PLLCFG(h, &in, &out);
         keep(o, in);
         keep(o, out);
         return s;
       },
       1, 0},
      {"FREQNCO",
       [](const Vrx5120Library& l, std::uint32_t h, Bytes& o) {
         const STFREQNCO in{10000000};
         OUTFREQNCO out{};
         const std::int32_t s = l.FREQNCO(h, &in, 100000000, 1, &out);
         keep(o, out);
         return s;
       },
       1, 0},
      {"PHINCO",
       [](const Vrx5120Library& l, std::uint32_t h, Bytes& o) {
         const STPHINCO in{0xbeef};
         OUTPHINCO out{};
         const std::int32_t s = l.PHINCO(h, &in, &out);
         keep(o, out);
         return s;
       },
       1, 0},
      {"DAC_A_CFG limited",
       [](const Vrx5120Library& l, std::uint32_t h, Bytes& o) {
         STDAC_A_CFG in{1, 0, 0x1f, 0x2a, 0x9c3};
         OUTDAC_A_CFG out{};
         const std::int32_t s = l.DAC_A_CFG(h, &in, &out);
         keep(o, in);
         keep(o, out);
         return s;
       },
       1, 0},
      {"DAC_B_CFG",
       [](const Vrx5120Library& l, std::uint32_t h, Bytes& o) {
         STDAC_B_CFG in{0, 1, 0x6, 0x3f, 0x7ff};
         OUTDAC_B_CFG out{};
         const std::int32_t s = l.DAC_B_CFG(h, &in, &out);
         keep(o, out);
         return s;
       },
       1, 0},
      {"DAC_A_AUX limited",
       [](const Vrx5120Library& l, std::uint32_t h, Bytes& o) {
         STDAC_A_AUX in{1, 0x7ff};
         OUTDAC_A_AUX out{};
         const std::int32_t s = l.DAC_A_AUX(h, &in, &out);
         keep(o, in);
         keep(o, out);
         return s;
       },
       1, 0},
      {"DAC_B_AUX",
       [](const Vrx5120Library& l, std::uint32_t h, Bytes& o) {
         STDAC_B_AUX in{1, 0x155};
         OUTDAC_B_AUX out{};
         const std::int32_t s = l.DAC_B_AUX(h, &in, &out);
         keep(o, out);
         return s;
       },
       1, 0},
      {"minus",
       [](const Vrx5120Library& l, std::uint32_t h, Bytes&) {
         const name in{1, 0};
         return l.minus(h, &in);
       },
       1, 0},
      {"DAC_Current", test_registers, 6, 0},
      {"load_excel",
       [](const Vrx5120Library& l, std::uint32_t h, Bytes& o) {
         const VRX_5120 row{0x19, 0x5a};
         ADDVAL echo{};
         const std::int32_t s = l.load_excel(h, &row, &echo);
         keep(o, echo);
         return s;
       },
       1, 0},
      {"read_reg of one register",
       [](const Vrx5120Library& l, std::uint32_t h, Bytes& o) {
         STTXCFG in{1, 0, 1, 2, 1};
         OUTTXCFG out{};
         std::int32_t s = l.TXCFG(h, &in, &out);
         readVRX_5120 value{};
         if (s == 0) s = l.read_reg(h, 0x01, &value, 0, nullptr);
         keep(o, value);
         return s;
       },
       2, 1},
      // The round trip: everything written, then read_reg with read_all 1.
      {"write_reg, DAC_Current, minus, read_reg of all",
       [](const Vrx5120Library& l, std::uint32_t h, Bytes& o) {
         std::int32_t s = write_all(l, h, o);
         if (s == 0) s = test_registers(l, h, o);
         const name in{1, 0};
         if (s == 0) s = l.minus(h, &in);
         readVRX_5120 value{};
         rdVRX_5120 all{};
         if (s == 0) s = l.read_reg(h, 0x19, &value, 1, &all);
         keep(o, value);
         keep(o, all);
         return s;
       },
       9 + 6 + 1 + 27, 27},
  };
  return list;
}

struct Outcome {
  std::int32_t status = -1;
  Registers registers{};
  Bytes observed;
};

constexpr char kVrx5120[] = VRX5120_LIBRARY_PATH;

void* load(const char* path, int mode) {
  void* module = dlopen(path, RTLD_NOW | mode);
  if (module == nullptr) ADD_FAILURE() << dlerror();
  return module;
}

void write_all_bytes(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n <= 0) _exit(3);
    p += n;
    size -= static_cast<std::size_t>(n);
  }
}

bool read_all_bytes(int fd, void* data, std::size_t size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = read(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// In a child: each scenario on a fresh simulated chip, results to fd.
[[noreturn]] void run_on_simulated_chip(int fd) {
  if (dlopen(SIM_FTCSPI_PATH, RTLD_NOW | RTLD_GLOBAL) == nullptr) _exit(4);
  void* vrx5120 = dlopen(kVrx5120, RTLD_NOW);
  if (vrx5120 == nullptr) _exit(5);
  const Vrx5120Library library(vrx5120);
  const auto reset = bind<void (*)()>(RTLD_DEFAULT, "vrxsim_reset");
  const auto registers = bind<void (*)(std::uint32_t, std::uint8_t*)>(
      RTLD_DEFAULT, "vrxsim_get_registers");
  // Handle 1 is never opened: the simulated chip is told to take it.
  const auto strict_handles =
      bind<void (*)(std::int32_t)>(RTLD_DEFAULT, "vrxsim_strict_handles");
  if (reset == nullptr || registers == nullptr || strict_handles == nullptr)
    _exit(6);
  strict_handles(0);
  constexpr std::uint32_t kHandle = 1;
  for (const Scenario& scenario : scenarios()) {
    reset();
    Outcome outcome;
    outcome.status = scenario.run(library, kHandle, outcome.observed);
    registers(kHandle, outcome.registers.data());
    const auto size = static_cast<std::uint32_t>(outcome.observed.size());
    write_all_bytes(fd, &outcome.status, sizeof outcome.status);
    write_all_bytes(fd, outcome.registers.data(), outcome.registers.size());
    write_all_bytes(fd, &size, sizeof size);
    write_all_bytes(fd, outcome.observed.data(), size);
  }
  _exit(0);
}

// Before anything of FTCSPI is loaded in this process.
const std::vector<Outcome>& simulated_chip_outcomes() {
  static const std::vector<Outcome> outcomes = [] {
    std::vector<Outcome> out;
    int fds[2];
    if (pipe(fds) != 0) return out;
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      run_on_simulated_chip(fds[1]);
    }
    close(fds[1]);
    for (std::size_t i = 0; i < scenarios().size(); ++i) {
      Outcome outcome;
      std::uint32_t size = 0;
      if (!read_all_bytes(fds[0], &outcome.status, sizeof outcome.status) ||
          !read_all_bytes(fds[0], outcome.registers.data(), 32) ||
          !read_all_bytes(fds[0], &size, sizeof size))
        break;
      outcome.observed.resize(size);
      if (!read_all_bytes(fds[0], outcome.observed.data(), size)) break;
      out.push_back(outcome);
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return out;
  }();
  return outcomes;
}

struct ModelFtcspi {
  ModelFtcspi() {
    simulated_chip_outcomes();
    ftcspi = load(MODEL_FTCSPI_PATH, RTLD_GLOBAL);
    vrx5120 = load(kVrx5120, RTLD_LOCAL);
  }
  template <typename Fn>
  Fn function(const char* name) const {
    return bind<Fn>(ftcspi, name);
  }
  void* ftcspi = nullptr;
  void* vrx5120 = nullptr;
};

const ModelFtcspi& model() {
  static const ModelFtcspi instance;
  return instance;
}

TEST(LibraryOverModel, TheLibraryBindsThisFtcspi) {
  const auto library_write = bind<void*>(model().vrx5120, "ftcspi_write");
  EXPECT_EQ(library_write, bind<void*>(model().ftcspi, "ftcspi_write"));
}

TEST(LibraryOverModel, EveryExportLeavesTheRegistersOfTheSimulatedChip) {
  const std::vector<Outcome>& expected = simulated_chip_outcomes();
  ASSERT_EQ(expected.size(), scenarios().size());
  ASSERT_NE(model().vrx5120, nullptr);
  const Vrx5120Library library(model().vrx5120);
  const auto reset =
      model().function<void (*)(std::uint32_t)>("ftdi_model_reset");
  const auto registers =
      model().function<void (*)(std::uint8_t*)>("ftdi_model_registers");
  const auto counters = model().function<void (*)(ftdi_model_counters*)>(
      "ftdi_model_get_counters");
  const auto clear = model().function<void (*)()>("ftdi_model_clear_counters");
  const auto faults =
      model().function<std::uint32_t (*)()>("ftdi_model_faults");
  const auto open = model().function<ftcspi_open_ex_fn>("ftcspi_open_ex");
  const auto init =
      model().function<ftcspi_init_device_fn>("ftcspi_init_device");
  const auto close_handle = model().function<ftcspi_close_fn>("ftcspi_close");

  for (std::size_t i = 0; i < scenarios().size(); ++i) {
    const Scenario& scenario = scenarios()[i];
    SCOPED_TRACE(scenario.what);
    reset(1);
    char name[] = FTDI_MODEL_NAME;
    std::uint32_t handle = 0;
    ASSERT_EQ(open(name, FTDI_MODEL_LOCATION, &handle), 0u);
    ASSERT_EQ(init(handle, 5), 0u);
    clear();

    Outcome outcome;
    outcome.status = scenario.run(library, handle, outcome.observed);
    registers(outcome.registers.data());
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.status, expected[i].status);
    for (std::size_t r = 0; r < 32; ++r)
      EXPECT_EQ(outcome.registers[r], expected[i].registers[r])
          << "register " << r;
    EXPECT_NE(outcome.registers, Registers{});
    EXPECT_EQ(outcome.observed, expected[i].observed);

    ftdi_model_counters c{};
    counters(&c);
    EXPECT_EQ(c.usb_writes, scenario.usb_writes);
    EXPECT_EQ(c.usb_reads, scenario.usb_reads);
    EXPECT_EQ(c.sleeps, 0u);
    EXPECT_EQ(faults(), 0u);
    EXPECT_EQ(close_handle(handle), 0u);
  }
}

}  // namespace
}  // namespace vrx::ftdi::test
