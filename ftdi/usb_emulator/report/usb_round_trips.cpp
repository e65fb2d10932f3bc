// Counts what the library's calls cost over the real libusb and libftdi1 on
// emulated adapters: USB writes, replies (IN transfers that carried data),
// all IN transfers, control transfers, and the time each call took under
// emulation (its waits included). Prints one Markdown table per chip; and
// what listing costs with 1, 2, 4 and 8 adapters.
//
//   ftdi_usb_round_trips [FT2232D|FT2232H|FT232H|FT4232H|listing ...]
//
// Exit status 1 when a call failed (its row says the status).
#include <dlfcn.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "VRX5120.h"
#include "ftdi/usb_emulator/bed/emulated_usb.h"
#include "spi/ftcspi_devices.h"

using namespace vrx::ftdi::emulator;

namespace {

// One table row to measure: its label and the call, whose status is 0 on success.
struct Call {
  const char* what;
  std::function<std::int64_t()> run;
};

// Builds the calls in the order they must run: the device is set up first and closed last. The
// lambdas hold `handle` by reference, so the caller's variable has to outlive the list. The
// argument structures are static because the lambdas use them after this function has returned;
// they are therefore shared by the runs for all chips.
std::vector<Call> calls(std::uint32_t& handle) {
  static STCOMMon common{1, 0, 1, 0, 1, 0, 1, 1};
  static STTXCFG txcfg{1, 0, 1, 4, 3};
  static STPLLCFG pllcfg{1, 0, 1, 1, 2};
  static STFREQNCO freqnco{10000000};
  static STPHINCO phinco{0xbeef};
  static STDAC_A_CFG dac_a{1, 0, 0x9, 0x15, 0x5a5};
  static STDAC_B_CFG dac_b{0, 1, 0x6, 0x2a, 0x9c3};
  static STDAC_A_AUX aux_a{1, 0x2d6};
  static STDAC_B_AUX aux_b{0, 0x1e7};
  static OUTCOMMon out_common;
  static OUTTXCFG out_txcfg;
  static OUTPLLCFG out_pllcfg;
  static OUTFREQNCO out_freqnco;
  static OUTPHINCO out_phinco;
  static OUTDAC_A_CFG out_dac_a;
  static OUTDAC_B_CFG out_dac_b;
  static OUTDAC_A_AUX out_aux_a;
  static OUTDAC_B_AUX out_aux_b;
  static readVRX_5120 value;
  static rdVRX_5120 all;
  static VRX_5120 row{0x01, 0xb3};
  static ADDVAL echo;
  static PLLTest pll{0, 1};
  static DACTest0 dac0{0x33};
  static DACTest1 dac1{0x41};
  static DACTest2 dac2{5, 3};
  static DACTest3 dac3{2, 9};
  static Functional_test functional{1, 0, 1, 0x0a};
  static name minus_in{1, 0};
  // The braces refuse a narrowing conversion, so a 32-bit unsigned status keeps its value in the
  // wider type instead of turning negative.
  return {
      {"ftcspi_init_device",
       [&] { return std::int64_t{ftcspi_init_device(handle, 5)}; }},
      {"COMMon",
       [&] { return std::int64_t{COMMon(handle, &common, &out_common)}; }},
      {"TXCFG",
       [&] { return std::int64_t{TXCFG(handle, &txcfg, &out_txcfg)}; }},
      {"PLLCFG",
       [&] { return std::int64_t{PLLCFG(handle, &pllcfg, &out_pllcfg)}; }},
      {"FREQNCO",
       [&] {
         return std::int64_t{
             FREQNCO(handle, &freqnco, 100000000, 1, &out_freqnco)};
       }},
      {"PHINCO",
       [&] { return std::int64_t{PHINCO(handle, &phinco, &out_phinco)}; }},
      {"DAC_A_CFG",
       [&] { return std::int64_t{DAC_A_CFG(handle, &dac_a, &out_dac_a)}; }},
      {"DAC_B_CFG",
       [&] { return std::int64_t{DAC_B_CFG(handle, &dac_b, &out_dac_b)}; }},
      {"DAC_A_AUX",
       [&] { return std::int64_t{DAC_A_AUX(handle, &aux_a, &out_aux_a)}; }},
      {"DAC_B_AUX",
       [&] { return std::int64_t{DAC_B_AUX(handle, &aux_b, &out_aux_b)}; }},
      {"write_reg",
       [&] {
         // Takes the same nine inputs as the nine single calls above, so its row can be compared
         // with their sum.
         return std::int64_t{write_reg(handle, &common, &txcfg, &pllcfg,
                                       &freqnco, &phinco, &dac_a, &dac_b,
                                       &aux_a, &aux_b)};
       }},
      {"read_reg (one)",
       [&] {
         // Both read_reg rows pass 0x01; they differ in the flag and in whether a structure for
         // all registers is given.
         return std::int64_t{read_reg(handle, 0x01, &value, 0, nullptr)};
       }},
      {"read_reg (all)",
       [&] { return std::int64_t{read_reg(handle, 0x01, &value, 1, &all)}; }},
      {"load_excel",
       [&] { return std::int64_t{load_excel(handle, &row, &echo)}; }},
      {"DAC_Current",
       [&] {
         return std::int64_t{DAC_Current(handle, &pll, &dac0, &dac1, &dac2,
                                         &dac3, &functional)};
       }},
      {"minus", [&] { return std::int64_t{minus(handle, &minus_in)}; }},
      {"ftcspi_close", [&] {
         // The status is saved first, then the caller's handle is zeroed, so the closed value
         // isn't left behind in it.
         const std::uint32_t s = ftcspi_close(handle);
         handle = 0;
         return std::int64_t{s};
       }}};
}

// Prints one row from the events of one call. Replies are the IN transfers with data, so they are
// also counted in the third column. A status other than 0 follows the last bar, outside the
// columns.
void row(const char* what, const std::vector<UsbEvent>& events, double ms,
         std::int64_t status) {
  const UsbCounts c = count(events);
  std::printf("| %s | %u | %u | %u | %u | %.1f |%s\n", what, c.bulk_out,
              c.replies, c.bulk_in, c.control, ms,
              status != 0 ? (" status " + std::to_string(status)).c_str() : "");
}

// Gives only the milliseconds; the callable leaves its own result in a variable it captured. The
// clock is steady, so changes to the system time don't disturb the figure.
template <typename Fn>
double timed(Fn fn) {
  const auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now() - start)
      .count();
}

// Runs the whole sequence on one emulated adapter of the given chip and returns 1 if the open or a
// later call failed. A failed open ends it, as the remaining calls need the handle. A failed call
// is noted and the rest still run, so the table stays complete.
int report(ChipType chip) {
  EmulatedUsb usb;
  AdapterSetup setup;
  setup.identity.chip = chip;
  setup.ports = {1, 2};
  usb.plug(setup);
  std::printf("\n%s (%s speed)\n\n", chip_info(chip).name,
              chip_info(chip).high_speed ? "high" : "full");
  std::printf(
      "| call | USB writes | replies | IN transfers | control | ms |\n");
  std::printf("|---|---|---|---|---|---|\n");
  char name[128] = {};
  std::uint32_t location = 0;
  std::uint32_t count_listed = 0;
  std::int64_t status = 0;
  double ms = timed([&] {
    // The name and location found here are what the open below uses, so entry 0 is the adapter
    // that gets opened.
    status = ftcspi_get_num_devices(&count_listed);
    if (status == 0)
      status = ftcspi_get_device_name_loc_id(0, name, sizeof name, &location);
  });
  row("listing (count, name)", usb.events(), ms, status);
  usb.clear_events();
  std::uint32_t handle = 0;
  ms = timed([&] { status = ftcspi_open_ex(name, location, &handle); });
  row("ftcspi_open_ex", usb.events(), ms, status);
  if (status != 0) return 1;
  int failed = 0;
  for (const Call& call : calls(handle)) {
    // Emptied before each call, so that a row counts only its own traffic.
    usb.clear_events();
    ms = timed([&] { status = call.run(); });
    row(call.what, usb.events(), ms, status);
    if (status != 0) failed = 1;
  }
  return failed;
}

// Counts the standard GET_DESCRIPTOR requests for strings. The high byte of wValue is the
// descriptor type and the low byte its index: 0x0302 asks for string 2 and counts, 0x0100 asks for
// the device descriptor and doesn't.
std::uint32_t string_requests(const std::vector<UsbEvent>& events) {
  std::uint32_t count = 0;
  for (const UsbEvent& e : events)
    if (e.kind == UsbEvent::kControl && e.request_type == 0x80 &&
        e.request == 0x06 && e.value >> 8 == 3)
      ++count;
  return count;
}

// A listing (the count, then every entry's name and location) and an open
// of the last entry, on that many FT2232Ds: string requests and device
// opens, all adapters together.
int listing_report() {
  std::printf("\nListing FT2232Ds\n\n");
  std::printf(
      "| adapters | listing: string requests | listing: opens | open: string "
      "requests | open: opens |\n");
  std::printf("|---|---|---|---|---|\n");
  for (const int adapters : {1, 2, 4, 8}) {
    EmulatedUsb usb;
    for (int i = 0; i < adapters; ++i) {
      AdapterSetup setup;
      // Each adapter gets its own serial and port: with 8 of them, FT000000 on port 1 up to
      // FT000007 on port 8.
      setup.identity.serial = "FT00000" + std::to_string(i);
      setup.ports = {static_cast<std::uint8_t>(i + 1)};
      usb.plug(setup);
    }
    const auto opens = [&] {
      std::uint32_t total = 0;
      for (int i = 0; i < adapters; ++i) total += usb.opens(i);
      return total;
    };
    std::uint32_t count = 0;
    char name[128] = {};
    std::uint32_t location = 0;
    // A count that differs from the number plugged in would make the row meaningless, so it ends
    // the report as a failure.
    if (ftcspi_get_num_devices(&count) != 0 ||
        count != static_cast<std::uint32_t>(adapters))
      return 1;
    // Each pass overwrites name and location, so afterwards they describe the last entry, the one
    // opened below.
    for (std::uint32_t i = 0; i < count; ++i)
      if (ftcspi_get_device_name_loc_id(i, name, sizeof name, &location) != 0)
        return 1;
    const std::uint32_t listing_strings = string_requests(usb.events());
    // Kept so that it can be subtracted from the total after the open; the string requests need no
    // such step, since the log is cleared in between.
    const std::uint32_t listing_opens = opens();
    usb.clear_events();
    std::uint32_t handle = 0;
    if (ftcspi_open_ex(name, location, &handle) != 0) return 1;
    std::printf("| %d | %u | %u | %u | %u |\n", adapters, listing_strings,
                listing_opens, string_requests(usb.events()),
                opens() - listing_opens);
    ftcspi_close(handle);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The dynamic loader reads LD_LIBRARY_PATH when a program starts, so it has to be set before the
  // re-exec to matter. With LD_PRELOAD already in place the path is left alone.
  if (std::getenv("LD_PRELOAD") == nullptr)
    setenv("LD_LIBRARY_PATH", FTDI_FTCSPI_DIR, 1);
  reexec_under_umockdev(argc, argv);
  Dl_info where{};
  // Asks the loader which file the function really came from. The path must begin with the
  // expected directory; otherwise the figures would describe some other library.
  if (dladdr(reinterpret_cast<void*>(&ftcspi_init_device), &where) == 0 ||
      std::string(where.dli_fname).find(FTDI_FTCSPI_DIR) != 0) {
    std::fprintf(stderr, "runs on %s, not on the libFTCSPI.so in %s\n",
                 where.dli_fname != nullptr ? where.dli_fname : "?",
                 FTDI_FTCSPI_DIR);
    // Differs from the 1 of a failed call, so a caller can tell a wrong library from a bad result.
    return 3;
  }
  std::vector<ChipType> chips;
  bool listing = argc == 1;
  // Arguments add up: "FT2232H listing" gives one chip table and the listing table. A chip named
  // twice is reported twice, and a word that matches nothing is passed over.
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "listing") listing = true;
    for (const ChipType chip : {ChipType::kFt2232D, ChipType::kFt2232H,
                                ChipType::kFt232H, ChipType::kFt4232H})
      if (std::string(argv[i]) == chip_info(chip).name) chips.push_back(chip);
  }
  // Without arguments all four chips run, and the listing too.
  if (chips.empty() && argc == 1)
    chips = {ChipType::kFt2232D, ChipType::kFt2232H, ChipType::kFt232H,
             ChipType::kFt4232H};
  std::printf("Over the real libusb-1.0 and libftdi1 on emulated adapters\n");
  int failed = 0;
  // The call is evaluated whatever `failed` holds, so one chip's failure doesn't keep the next
  // from running.
  for (const ChipType chip : chips) failed |= report(chip);
  if (listing) failed |= listing_report();
  return failed;
}
