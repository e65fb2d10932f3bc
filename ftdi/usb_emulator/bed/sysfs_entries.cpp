/*
 * Turns an adapter's identity and channel owners into sysfs content: text in umockdev's format for
 * the device and interface entries, and directories and symlinks below the test bed's /sys for
 * drivers and ttys. interface_paths supplies the paths to both the text and the driver functions,
 * so their names agree. sync_drivers and drop_drivers record each tty number twice, in the
 * adapter's ttys and in the caller's set, and change both together. The interface directories have
 * to exist before sync_drivers runs, since symlink creates no parents.
 */
#include "ftdi/usb_emulator/bed/sysfs_entries.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace vrx::ftdi::emulator {

namespace {

std::string hex4(std::uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", value);
  return text;
}

// "1-2.3", the last component of the device's sysfs path.
std::string name_of(const PluggedAdapter& plugged) {
  return plugged.syspath.substr(plugged.syspath.rfind('/') + 1);
}

// From inside an entry at `path` (below /sys) back up to /sys.
std::string up_to_sys(const std::string& path) {
  // One step up per slash: "/devices/x/1-2/1-2:1.0" has four, and four "../" lead from inside that
  // entry to /sys.
  std::string up;
  for (const char c : path)
    if (c == '/') up += "../";
  return up;
}

// Like mkdir -p: mkdir's result is ignored because levels that already exist are normal. The
// search starts at 1 to pass over the leading slash.
void make_dirs(const std::string& path) {
  for (std::size_t at = path.find('/', 1); at != std::string::npos;
       at = path.find('/', at + 1))
    mkdir(path.substr(0, at).c_str(), 0755);
  mkdir(path.c_str(), 0755);
}

std::string tty_dir(const std::string& interface, int number) {
  return interface + "/ttyUSB" + std::to_string(number);
}

// Does nothing for a negative number, so it may be called again. Removes the innermost directory
// first, as rmdir takes only empty ones, then frees the number for other interfaces.
void drop_tty(const std::string& interface, int& number, std::set<int>& ttys) {
  if (number < 0) return;
  const std::string dir = tty_dir(interface, number);
  const std::string name = "ttyUSB" + std::to_string(number);
  rmdir((dir + "/tty/" + name).c_str());
  rmdir((dir + "/tty").c_str());
  rmdir(dir.c_str());
  ttys.erase(number);
  number = -1;
}

}  // namespace

std::string device_attributes(const UsbIdentity& identity) {
  const ChipInfo& info = chip_info(identity.chip);
  const auto line = [](const std::string& name, const std::string& value) {
    // The first \n is written out as two characters and belongs to the attribute's value; the
    // second is a real newline and ends the line.
    return "A: " + name + "=" + value + "\\n\n";
  };
  return line("idVendor",
              hex4(identity.vendor != 0 ? identity.vendor : info.vendor)) +
         line("idProduct",
              hex4(identity.product != 0 ? identity.product : info.product)) +
         line("bcdDevice", hex4(info.bcd_device)) +
         line("manufacturer", identity.manufacturer) +
         line("product", product_string(identity)) +
         line("serial", identity.serial);
}

std::vector<std::string> interface_paths(const PluggedAdapter& plugged) {
  std::vector<std::string> out;
  for (int i = 0; i < plugged.adapter->channels(); ++i)
    out.push_back(plugged.syspath + "/" + name_of(plugged) + ":1." +
                  std::to_string(i));
  return out;
}

std::string interface_text(const PluggedAdapter& plugged) {
  std::string text;
  int number = 0;
  for (const std::string& path : interface_paths(plugged)) {
    char value[16];
    std::snprintf(value, sizeof value, "%02x", number++);
    // The empty line at the end separates this entry from the next one.
    text += "P: " + path +
            "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\nA: "
            "bInterfaceNumber=" +
            value + "\\n\nA: bInterfaceClass=ff\\n\n\n";
  }
  return text;
}

void sync_drivers(const std::string& sys_dir, PluggedAdapter& plugged,
                  std::set<int>& ttys) {
  if (!plugged.present) return;
  const std::vector<std::string> paths = interface_paths(plugged);
  // Numbers already held stay as they are; only new slots become -1.
  plugged.ttys.resize(paths.size(), -1);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string interface = sys_dir + paths[i];
    const std::string& driver = plugged.adapter->driver(static_cast<int>(i));
    const std::string link = interface + "/driver";
    // The old link goes first: symlink fails on an existing name, and a channel without a driver
    // must keep none.
    unlink(link.c_str());
    if (!driver.empty()) {
      make_dirs(sys_dir + "/bus/usb/drivers/" + driver);
      const std::string target =
          up_to_sys(paths[i]) + "bus/usb/drivers/" + driver;
      if (symlink(target.c_str(), link.c_str()) != 0) std::perror(link.c_str());
    }
    int& tty = plugged.ttys[i];
    // An interface that already has a number keeps it, so repeated syncs don't rename its tty.
    if (driver == "ftdi_sio" && tty < 0) {
      // With 0 and 2 in use this stops at 1.
      tty = 0;
      while (ttys.count(tty) != 0) ++tty;
      ttys.insert(tty);
      make_dirs(tty_dir(interface, tty) + "/tty/ttyUSB" + std::to_string(tty));
    } else if (driver != "ftdi_sio") {
      drop_tty(interface, tty, ttys);
    }
  }
}

// Unlike sync_drivers it doesn't look at `present`, so it also works on an adapter already marked
// as gone.
void drop_drivers(const std::string& sys_dir, PluggedAdapter& plugged,
                  std::set<int>& ttys) {
  const std::vector<std::string> paths = interface_paths(plugged);
  plugged.ttys.resize(paths.size(), -1);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string interface = sys_dir + paths[i];
    unlink((interface + "/driver").c_str());
    drop_tty(interface, plugged.ttys[i], ttys);
  }
}

}  // namespace vrx::ftdi::emulator
