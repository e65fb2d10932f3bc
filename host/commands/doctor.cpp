// vrx5120 doctor [--write-test] [--json]: first contact with a bench, one
// check after the other, stopping at the first that fails with what to do:
// the FTCSPI library loads; on Linux, with the FTCSPI on libftdi1, the
// adapters on the USB bus (sysfs), access to them and their serial ports;
// then through FTCSPI the adapter listed, opened and initialised, the
// clock, a read-back of every register, and with --write-test one register
// written, read back and restored. Each failure has its own exit status
// (doctor/report.h).
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#ifdef __linux__
#include <dlfcn.h>

#include "doctor/linux/usb_checks.h"
#endif
#include "base/tool_error.h"
#include "commands/command.h"
#include "core/core_text.h"
#include "doctor/adapter_checks.h"
#include "doctor/report.h"
#include "ftcspi/ftcspi_choice.h"
#include "platform/dynamic_library.h"
#include "run/options.h"

namespace vrxtool {

namespace {

using namespace doctor;

constexpr const char* kFooter =
    R"(Sends nothing to the chip but reads, unless --write-test. Changes no
system file: what to do is printed, not done. Exit status: 0 every check
passed (a note may say what is unclear; on the simulated chip, which a build
tree's tool takes by default, the last line says that no adapter was
checked), 2 bad options, or several adapters
to choose from (--device), 3 the FTCSPI library does not load, 6 FTCSPI lists no adapter
(or none of that name), 10 no adapter with FTDI's or VRX5120_FTDI_IDS IDs
on the USB bus, 11 no udev rule gives access, 12 the user is not in the
rule's group, 13 in the group only since this login (log out), 14 no access
all the same, 15 a process holds the adapter's serial port, 16 the adapter
does not open, 17 it does not initialise, 18 FTCSPI refuses the divisor, 19
a read transfer failed, 20 every register reads 0xFF (no chip answers), 21
--write-test: the value written does not read back, 22 --write-test: the
value before did not come back, 5 the adapter did not close.
The USB checks run on Linux with the FTCSPI on libftdi1; on Windows, and
with the simulated chip, only the checks through FTCSPI apply.)";

#ifdef __linux__
// The FTCSPI talks to USB through libftdi1: loaded with it.
bool ftcspi_on_libftdi() {
  void* libftdi = dlopen("libftdi1.so.2", RTLD_NOW | RTLD_NOLOAD);
  if (libftdi == nullptr) return false;
  dlclose(libftdi);
  return true;
}
#endif

class DoctorCommand : public Command {
 public:
  void add_options(CLI::App& command) override {
    command.add_flag("--write-test", write_test_,
                     "also write the complement of register 0x07 (PHINCO's "
                     "bits 7..0), read it back and restore it, to prove MOSI");
    command.add_flag("--json", json_, "output JSON for scripts");
    command.footer(kFooter);
  }
  ChipUse chip_use() const override { return ChipUse::kOwnRun; }
  int run(const GlobalOptions& options, std::ostream& out) override;

 private:
  int checks(Report& report, const GlobalOptions& options);

  bool write_test_ = false;
  bool json_ = false;
  std::unique_ptr<CommandRun> run_;
};

const CommandRegistration<DoctorCommand> registration(
    "doctor",
    "check the FTCSPI library, the USB adapter, access, wiring and chip, "
    "stopping at the first problem with what to do",
    65);

int DoctorCommand::run(const GlobalOptions& given, std::ostream& out) {
  if (given.handle)
    throw bad_input(
        "doctor opens the adapter itself: --handle does not go "
        "with it");
  Report report(out, json_);
  GlobalOptions options = given;
  options.quiet = true;  // the report says what it opened
  int status = 0;
  try {
    status = checks(report, options);
  } catch (const Failure& failure) {
    status = report.fail(failure);
  }
  if (run_) {
    try {
      run_->finish();
    } catch (const ToolError& e) {
      std::cerr << "vrx5120: " << printable_message(e.message()) << "\n";
      if (status == 0) status = e.status();
    }
  }
  return status;
}

int DoctorCommand::checks(Report& report, const GlobalOptions& options) {
  Check loaded{"FTCSPI library", Outcome::kOk, "", {}, {}};
  try {
    run_ = std::make_unique<CommandRun>(options, false,
                                        std::vector<std::filesystem::path>{});
  } catch (const ToolError& e) {
    loaded.text = e.message();
    if (e.status() == kExitNoLibrary)
      throw Failure(kDoctorNoFtcspi, loaded,
                    ftcspi_choices_hint() + "; " + real_adapter_ftcspi_hint());
    throw Failure(kDoctorBadInput, loaded, "correct the options above");
  }
  const FtcspiDevices& ftcspi = *run_->connection().ftcspi();
  const bool simulated = run_->simulated();
  loaded.text = printable_name(shown_module_path(ftcspi.module)) +
                (simulated ? " (the simulated chip)" : "");
  loaded.data["path"] = utf8_or_escaped(shown_module_path(ftcspi.module));
  loaded.data["simulated"] = simulated;
  report.add(loaded);

  Check usb{"USB checks", Outcome::kSkipped, "", {}, {}};
  bool seen_on_bus = false;
#ifdef __linux__
  if (simulated) {
    usb.text =
        "the simulated chip has no USB adapter: only the checks "
        "through FTCSPI apply";
    report.add(usb);
  } else if (!ftcspi_on_libftdi()) {
    usb.text =
        "this FTCSPI does not run on libftdi1: only the checks "
        "through FTCSPI apply";
    report.add(usb);
  } else {
    const std::vector<BusAdapter> adapters = check_bus(report);
    seen_on_bus = true;
    check_access(report, adapters);
    check_serial_ports(report, adapters);
  }
#else
  usb.text = simulated ? "the simulated chip has no USB adapter: only the "
                         "checks through FTCSPI apply"
                       : "on Windows only the checks through FTCSPI apply "
                         "(its driver and access are the vendor's)";
  report.add(usb);
#endif

  const SpiClock clock = choose_spi_clock(
      options.spi_clock.empty() ? kDefaultSpiClockHz
                                : parse_clock_hz(options.spi_clock));
  const ListedAdapter chosen =
      check_listing(report, ftcspi, options.device, seen_on_bus);
  check_open(report, *run_, chosen, clock);
  check_clock(report, ftcspi, clock);

  Progress progress(Progress::Mode::kQuiet);
  CommandRun& run = *run_;
  Session session{
      run.api(),
      DeviceHandle([&run] { return run.connection().device_handle(); }),
      progress,
      std::cout,
      run.library_path(),
      run.ftcspi_path(),
      [&run] { run.connection().close(); },
      [&run] { return run.adapter_name(); }};
  const auto values = check_read_back(report, session);
  if (write_test_)
    check_write(report, session, values.at(write_test_register()));
  // The checks passed, but on no board: say so where a bench engineer who
  // left out --ftcspi in a build tree looks last.
  if (simulated)
    return report.pass(
        "every check passed on the simulated chip; no adapter was checked: " +
        real_adapter_ftcspi_hint());
  return report.pass();
}

}  // namespace

}  // namespace vrxtool
