/*
 * Checks an adapter step by step through FTCSPI, from its listing to a register written and
 * restored. A step builds a Check and adds it to the report when it passes; when it fails, it
 * throws a Failure that carries the same Check with an exit status and advice, and adds nothing
 * itself. check_listing yields the adapter whose name check_open prints, and check_read_back
 * yields the values from which the old byte for check_write can come. The clock check asks FTCSPI
 * alone and uses no session.
 */
#include "doctor/adapter_checks.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "adapters/device_choice.h"
#include "adapters/open_adapter.h"
#include "calls/register_reads.h"
#include "chip/run_lookup.h"
#include "ftcspi/status_text.h"

namespace vrxtool::doctor {

namespace {

std::string hex2(std::uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", value);
  return text;
}

// A row through load_excel: the register's address as the command byte
// (one data byte, no read flag), the value as its data byte.
void write_register(Session& session, std::uint8_t address,
                    std::uint8_t value) {
  const VRX_5120 row{address, value};
  ADDVAL echo{};
  check_result(session.api.load_excel(session.handle, &row, &echo),
               "load_excel");
}

}  // namespace

// The last register of the PHINCO run. check_write tells the user that it holds bits 7..0, so the
// run has to end with the low byte.
std::uint8_t write_test_register() {
  return run_registers(vrx::blocks::kPhiNco).back();
}

// Lists the adapters first and picks one second, so a failed pick can still report the whole list
// in check.data.
ListedAdapter check_listing(Report& report, const FtcspiDevices& ftcspi,
                            const std::string& device, bool seen_on_bus) {
  Check check{"listing", Outcome::kOk, "", {}, {}};
  std::vector<ListedAdapter> listed;
  try {
    listed = list_adapters(ftcspi);
  } catch (const ToolError& e) {
    check.text = e.message();
    throw Failure(kDoctorNotListed, check,
                  "plug the adapter in again; if it stays, report the "
                  "FTCSPI status above");
  }
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const ListedAdapter& a : listed) {
    std::string entry = "#";  // built in steps: see the read-back's line
    entry += std::to_string(a.index);
    entry += "  ";
    entry += device_text(a);
    check.detail.push_back(entry);
    list.push_back(device_text(a));
  }
  check.data["adapters"] = list;
  if (listed.empty()) {
    check.text = "FTCSPI lists no adapter";
    throw Failure(kDoctorNotListed, check,
                  seen_on_bus
                      ? "the USB bus has it but this FTCSPI does not list it: "
                        "run vrx5120 devices, and check that the FTCSPI "
                        "library is the one on libftdi1 of this install"
                      : "plug the adapter in; with the vendor's FTCSPI check "
                        "its driver; on Linux run doctor with the FTCSPI on "
                        "libftdi1, which checks the USB bus too");
  }
  try {
    // An empty device means no choice, which is left to choose_adapter. Parsing happens inside the
    // try, so a name it rejects with a ToolError becomes a Failure as well.
    const std::optional<DeviceChoice> choice =
        device.empty() ? std::nullopt
                       : std::optional(parse_device_choice(device));
    std::string note;
    const ListedAdapter chosen = choose_adapter(listed, choice, ftcspi, &note);
    check.text = "FTCSPI lists " + std::to_string(listed.size()) +
                 (listed.size() == 1 ? " adapter" : " adapters") +
                 "; checking " + device_text(chosen);
    if (!note.empty()) check.text += " (" + note + ")";
    check.data["chosen"] = device_text(chosen);
    report.add(check);
    return chosen;
  } catch (const ToolError& e) {
    check.text = e.message();  // it lists them
    // The detail lines would repeat that list; check.data keeps the adapters.
    check.detail.clear();
    if (e.status() == kExitBadInput)
      throw Failure(kDoctorBadInput, check,
                    "name the adapter to check with --device (\"#0\", a name, "
                    "or name@location)");
    throw Failure(kDoctorNotListed, check,
                  "name one that vrx5120 devices lists with --device");
  }
}

void check_open(Report& report, CommandRun& run, const ListedAdapter& adapter,
                const SpiClock& clock) {
  Check check{"open and initialise", Outcome::kOk, "", {}, {}};
  try {
    // The handle itself is not used: asking for it makes the connection open and initialise the
    // adapter.
    run.connection().device_handle();
  } catch (const InitialisationFailed& e) {
    check.text = e.message();
    throw Failure(kDoctorInitFailed, check,
                  "the adapter does not answer its MPSSE commands: unplug it "
                  "and plug it in again; on a hub, try a port of the "
                  "computer");
  } catch (const ToolError& e) {
    check.text = e.message();
    throw Failure(kDoctorOpenFailed, check,
                  "close any other program that uses the adapter (LabVIEW, "
                  "another vrx5120), then try again");
  }
  check.text = device_text(adapter) + " opened and initialised with divisor " +
               std::to_string(clock.divisor);
  report.add(check);
}

void check_clock(Report& report, const FtcspiDevices& ftcspi,
                 const SpiClock& clock) {
  std::uint32_t hz = 0;
  const std::uint32_t status = ftcspi.get_clock(clock.divisor, &hz);
  // ftcspi_hz stays null in the data when the divisor is refused; sk_hz is the tool's own figure.
  Check check{"SPI clock",
              Outcome::kOk,
              "",
              {},
              {{"divisor", clock.divisor},
               {"sk_hz", clock.hz},
               {"ftcspi_hz", nullptr}}};
  // The status alone decides. The two frequencies are shown side by side and not compared.
  if (status != 0) {
    check.text = "FTCSPI refuses divisor " + std::to_string(clock.divisor) +
                 ": " + describe_ftcspi_status(status);
    throw Failure(kDoctorClockRefused, check,
                  "choose another clock with --spi-clock (1M, 500k, ...)");
  }
  check.data["ftcspi_hz"] = hz;
  check.text = "divisor " + std::to_string(clock.divisor) + " accepted: SK " +
               std::to_string(clock.hz) +
               " Hz (FTCSPI's figure: " + std::to_string(hz) + " Hz)";
  report.add(check);
}

std::map<std::uint8_t, std::uint8_t> check_read_back(Report& report,
                                                     Session& session) {
  Check check{"read-back", Outcome::kOk, "", {}, {}};
  Registers values;
  try {
    values = read_all_registers(session, 0x00);
  } catch (const ToolError& e) {
    check.text = e.message();
    throw Failure(kDoctorReadFailed, check,
                  "a transfer failed on USB: check the cable, the hub and "
                  "the adapter's power");
  }
  nlohmann::ordered_json registers = nlohmann::ordered_json::object();
  std::string line;
  for (const auto& [address, value] : values) {
    registers[hex2(address)] = value;
    // Appended piece by piece: MinGW's GCC 12 warns (-Wrestrict, a false
    // alarm) on a chain of operator+ at -O2 and above.
    if (!line.empty()) line += ' ';
    // With a std::string, append(text, 2) copies from position 2 on, which drops the "0x": address
    // 0x07 with value 0xa5 becomes 07=a5. The same call on a char pointer would copy two
    // characters instead.
    line.append(hex2(address), 2);
    line += '=';
    line.append(hex2(value), 2);
  }
  check.data["registers"] = registers;
  check.detail.push_back(line);
  const auto all = [&](std::uint8_t v) {
    return std::all_of(values.begin(), values.end(),
                       [v](const auto& entry) { return entry.second == v; });
  };
  if (all(0xff)) {
    check.text = "every register reads 0xFF: no chip answers";
    throw Failure(kDoctorAllOnes, check,
                  "MISO floating or pulled up, the chip unpowered, or CS not "
                  "wired: check the chip's supply and the DI (MISO) and CS "
                  "wires");
  }
  if (all(0x00)) {
    // A note and no Failure: the caller gets the values and can go on to the write test, which
    // tells the two cases apart.
    check.outcome = Outcome::kNote;
    check.text =
        "every register reads 0x00: unclear, a freshly reset chip reads so "
        "and so does MISO held low; --write-test tells";
  } else {
    check.text = std::to_string(values.size()) +
                 " registers read, not all 0x00 or 0xFF: a chip answers";
  }
  report.add(check);
  return values;
}

// before has to be the register's present value, since the test byte is made from it and it is
// written back at the end.
void check_write(Report& report, Session& session, std::uint8_t before) {
  const std::uint8_t address = write_test_register();
  // The complement changes each of the eight bits, so a register that keeps its old byte cannot
  // pass: 0x3c becomes 0xc3. ~ works on an int, and the cast keeps its low byte.
  const std::uint8_t written = static_cast<std::uint8_t>(~before);
  std::cerr << "vrx5120 doctor: writing " << hex2(written) << " to register "
            << hex2(address) << " (PHINCO's bits 7..0), then " << hex2(before)
            << " back: the outputs' phase may move by up "
               "to 1.4 degrees for the 0.3 s this takes\n";
  // read and restored stay null in the data until their step has succeeded.
  Check check{"write test",
              Outcome::kOk,
              "",
              {},
              {{"register", address},
               {"before", before},
               {"written", written},
               {"read", nullptr},
               {"restored", nullptr}}};
  std::uint8_t read = 0;
  try {
    write_register(session, address, written);
    read = read_register(session, address);
  } catch (const ToolError& e) {
    check.text = e.message();
    throw Failure(kDoctorReadFailed, check,
                  "a transfer failed on USB: check the cable, the hub and "
                  "the adapter's power");
  }
  check.data["read"] = read;
  std::uint8_t restored = 0;
  bool restore_failed = false;
  // The old byte goes back before the test byte is judged, so a mismatch is not reported without
  // an attempt to restore.
  try {
    write_register(session, address, before);
    restored = read_register(session, address);
    check.data["restored"] = restored;
  } catch (const ToolError&) {
    // Kept for later and not thrown, so that a wrong test byte is reported first.
    restore_failed = true;
  }
  const std::string what = "register " + hex2(address) + ": wrote " +
                           hex2(written) + ", read " + hex2(read);
  // This outranks a failed restore. The text mentions the restore just when the old byte was read
  // back.
  if (read != written) {
    check.text = what + (restore_failed || restored != before
                             ? ""
                             : "; " + hex2(before) + " restored");
    throw Failure(kDoctorWriteNotRead, check,
                  "the chip does not take what is sent: check the DO (MOSI), "
                  "SK and CS wires, or try a lower --spi-clock");
  }
  // restored is still 0 after a throw, which would look right when before is 0x00; the flag
  // catches that case.
  if (restore_failed || restored != before) {
    check.text = what + ", but " + hex2(before) + " did not come back";
    throw Failure(kDoctorNotRestored, check,
                  "write register " + hex2(address) +
                      " again, e.g. vrx5120 "
                      "set PHINCO with the phase word you use");
  }
  check.text = what + ", then " + hex2(before) +
               " restored: MOSI, SK, CS "
               "and MISO work";
  report.add(check);
}

}  // namespace vrxtool::doctor
