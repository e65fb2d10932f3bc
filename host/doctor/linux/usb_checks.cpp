/*
 * Checks the adapters from sysfs and the running processes, without opening one through FTCSPI.
 * check_bus comes first, since the list it returns is what check_access and check_serial_ports
 * walk. A check that goes well is added to the report; one that does not is thrown as a Failure
 * with its Check, a remedy and an exit status, and is left for Report::fail to add. Findings are
 * kept in two forms, text and detail lines for people and data for --json.
 */
#include "doctor/linux/usb_checks.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "doctor/linux/port_holders.h"
#include "doctor/linux/usb_access.h"

namespace vrxtool::doctor {

namespace fs = std::filesystem;

namespace {

constexpr char kRulesName[] = "60-vrx5120-ftdi.rules";

// The longest result, 0xffffffff with its terminator, takes 11 of the 16 bytes. A location of 4657
// gives "0x1231"; adapter_json puts out the plain number instead.
std::string location_hex(std::uint32_t location) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", location);
  return text;
}

// Gives a detail line of the text report, such as: 1-2.3  0403:6010 FT2232H  serial (none)
// channels A (0x1231) B (0x1232). An unknown chip or an empty product name is left out, while a
// missing serial is spelled out.
std::string adapter_line(const BusAdapter& a) {
  std::string line = a.bus_path + "  " + usb_id_text(a.vendor, a.product);
  const std::string chip = chip_name(a);
  if (!chip.empty()) line += " " + chip;
  line += "  serial " + (a.serial.empty() ? "(none)" : a.serial);
  if (!a.product_name.empty()) line += "  \"" + a.product_name + "\"";
  line += "  channels";
  for (const BusChannel& c : a.channels)
    line +=
        std::string(" ") + c.channel + " (" + location_hex(c.location) + ")";
  return line;
}

// The JSON counterpart of adapter_line, with the interfaces added. Unknown strings stay in as ""
// so that every adapter has the same keys.
nlohmann::ordered_json adapter_json(const BusAdapter& a) {
  // Starting from array() makes a list without entries print as [], where a default-constructed
  // value would print as null.
  nlohmann::ordered_json channels = nlohmann::ordered_json::array();
  // The letter becomes a one-character string because the JSON library stores a plain char as a
  // number: 'A' would come out as 65.
  for (const BusChannel& c : a.channels)
    channels.push_back(
        {{"channel", std::string(1, c.channel)}, {"location", c.location}});
  nlohmann::ordered_json interfaces = nlohmann::ordered_json::array();
  for (const BusInterface& i : a.interfaces)
    interfaces.push_back({{"interface", i.number},
                          {"driver", i.driver},
                          {"tty", i.tty.empty() ? "" : "/dev/" + i.tty}});
  return {
      {"bus_path", a.bus_path},    {"usb_id", usb_id_text(a.vendor, a.product)},
      {"chip", chip_name(a)},      {"serial", a.serial},
      {"product", a.product_name}, {"channels", channels},
      {"interfaces", interfaces}};
}

// The udev rule of this tool's install (bin/../lib/vrx5120/ftdi), else of
// the source tree it was built from.
std::string rules_file() {
  std::error_code error;
  // Two parent_path() calls go from the program's file to its folder and on to the install's root:
  // /opt/v/bin/tool gives /opt/v, so the rule is looked for in /opt/v/lib/vrx5120/ftdi.
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    const fs::path installed = program.parent_path().parent_path() / "lib" /
                               "vrx5120" / "ftdi" / kRulesName;
    // Given an error_code, exists() returns false on a failed lookup instead of throwing, and the
    // search goes on to the next place.
    if (fs::exists(installed, error)) return installed.lexically_normal();
  }
#ifdef VRX5120_SOURCE_RULES
  if (fs::exists(VRX5120_SOURCE_RULES, error)) return VRX5120_SOURCE_RULES;
#endif
  // This last path is not looked up, so the remedy has a path to name even when no rule file was
  // found.
  return std::string("/usr/local/lib/vrx5120/ftdi/") + kRulesName;
}

std::string rule_command() {
  return "sudo cp " + rules_file() +
         " /etc/udev/rules.d/ && sudo udevadm control --reload && sudo "
         "udevadm trigger, then plug the adapter in again";
}

}  // namespace

std::vector<BusAdapter> check_bus(Report& report) {
  const std::vector<BusAdapter> adapters = adapters_on_bus();
  Check check{"USB bus", Outcome::kOk, "", {}, {}};
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const BusAdapter& a : adapters) {
    check.detail.push_back(adapter_line(a));
    list.push_back(adapter_json(a));
  }
  check.data["adapters"] = list;
  // The adapters key is set before this test, so the failed check has it too, as an empty array.
  if (adapters.empty()) {
    check.text =
        "no adapter with FTDI's IDs (0403:6010, 0403:6011, 0403:6014) or "
        "those of VRX5120_FTDI_IDS on the USB bus";
    throw Failure(kDoctorNotOnBus, check,
                  "plug the adapter in (lsusb lists it); an adapter with IDs "
                  "of its own goes in VRX5120_FTDI_IDS=VID:PID");
  }
  check.text = std::to_string(adapters.size()) +
               (adapters.size() == 1 ? " adapter" : " adapters") +
               " with MPSSE found in sysfs";
  report.add(check);
  return adapters;
}

// Stops at the first adapter that is not granted; those after it are not looked at. One ok entry
// stands for all of them.
void check_access(Report& report, const std::vector<BusAdapter>& adapters) {
  for (const BusAdapter& a : adapters) {
    // The one-argument overload examines the adapter; this function turns its finding into a text,
    // a remedy and an exit status.
    const AccessFinding f = doctor::check_access(a);
    Check check{"access", Outcome::kOk, "", {}, {}};
    check.data = {{"bus_path", a.bus_path},
                  {"node", f.node_text},
                  {"user", f.user},
                  {"rule_file", f.rule_file},
                  {"group", f.group}};
    const std::string which = "adapter " + a.bus_path + ", " + f.node_text;
    switch (f.kind) {
      case AccessFinding::Kind::kGranted:
        // Continues the for loop, not the switch. The other cases throw, so the code after the
        // loop is reached only when no adapter was refused.
        continue;
      case AccessFinding::Kind::kNoNode:
        check.text = which + ": no device node";
        throw Failure(kDoctorNoAccess, check,
                      "is udev running? plug the adapter in again");
      case AccessFinding::Kind::kNoRule:
        check.text =
            which + ": " + f.user +
            " has no read-write access to it, and no udev rule names " +
            usb_id_text(a.vendor, a.product);
        throw Failure(kDoctorNoUdevRule, check,
                      "install the udev rule: " + rule_command());
      case AccessFinding::Kind::kNotInGroup:
        check.text = which + ": " + f.user + " is not in the group " + f.group +
                     " that " + f.rule_file + " gives access";
        throw Failure(kDoctorNotInGroup, check,
                      "sudo usermod -aG " + f.group + " " + f.user +
                          ", then log out and in again");
      // Kept apart from kNotInGroup because the remedy differs: a session gets its groups at
      // login, so a membership added later does not reach it, and another usermod would change
      // nothing.
      case AccessFinding::Kind::kLogOut:
        check.text = which + ": " + f.user + " was added to the group " +
                     f.group + " after this login began";
        throw Failure(kDoctorLogOutNeeded, check,
                      "log out and in again (or run the command under "
                      "`sg " +
                          f.group + "`)");
      case AccessFinding::Kind::kNotApplied:
        // The part about the group is added only when the finding names one; otherwise the
        // sentence ends at the IDs.
        check.text =
            which + ": " + f.user +
            " has no read-write access to it although " + f.rule_file +
            " names its IDs" +
            (f.group.empty() ? "" : " and " + f.user + " is in " + f.group);
        throw Failure(kDoctorNoAccess, check,
                      "sudo udevadm control --reload && sudo udevadm trigger, "
                      "or plug the adapter in again");
    }
  }
  report.add({"access",
              Outcome::kOk,
              "this user may open " +
                  std::string(adapters.size() == 1 ? "the adapter's"
                                                   : "every adapter's") +
                  " device node",
              {},
              {}});
}

void check_serial_ports(Report& report,
                        const std::vector<BusAdapter>& adapters) {
  std::vector<std::string> bound;
  nlohmann::ordered_json ports = nlohmann::ordered_json::array();
  for (const BusAdapter& a : adapters) {
    for (const BusInterface& i : a.interfaces) {
      if (i.tty.empty()) continue;
      // The lookup takes the bare name, such as ttyUSB0; /dev/ is put in front for the messages
      // and the data.
      const std::vector<PortHolder> holders = processes_holding(i.tty);
      if (!holders.empty()) {
        std::string names;
        // The joined names serve both the finding and the remedy; two holders read "a (pid 812), b
        // (pid 901)".
        for (const PortHolder& h : holders)
          names += (names.empty() ? "" : ", ") + h.name + " (pid " +
                   std::to_string(h.pid) + ")";
        Check check{"serial port",
                    Outcome::kFailed,
                    "/dev/" + i.tty + " of adapter " + a.bus_path +
                        " (interface " + std::to_string(i.number) +
                        ") is open in " + names,
                    {},
                    {{"tty", "/dev/" + i.tty}, {"bus_path", a.bus_path}}};
        throw Failure(kDoctorPortHeld, check,
                      "end " + names +
                          " or tell it to leave the port alone (a modem "
                          "manager: ENV{ID_MM_DEVICE_IGNORE}=\"1\" in the "
                          "udev rule)");
      }
      // Reached only for a port without holders: bound feeds the detail lines of the text report,
      // ports the JSON data.
      bound.push_back("/dev/" + i.tty + " (" + a.bus_path + " interface " +
                      std::to_string(i.number) + ", " + i.driver + ")");
      ports.push_back("/dev/" + i.tty);
    }
  }
  Check check{"serial port", Outcome::kOk, "", {}, {{"ports", ports}}};
  // Another user's open files are not shown to this one.
  const std::string unseen =
      geteuid() == 0 ? ""
                     : " (of this user's processes; run as root to see all)";
  // Without a tty no process was looked for, so the hint about unseen processes is left out here.
  if (bound.empty()) {
    check.text = "no serial driver has the adapters' interfaces";
  } else {
    check.text = "no process holds the serial ports" + unseen +
                 "; FTCSPI detaches the serial driver while it has the "
                 "channel open";
    check.detail = bound;
  }
  report.add(check);
}

}  // namespace vrxtool::doctor
