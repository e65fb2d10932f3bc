#pragma once
// Whether this user may open an adapter's USB device node (Linux), and if
// not, why: no udev rule for its IDs, not in the rule's group, in it only
// since this login began, or the rule not applied to the node.
#include <string>

#include "doctor/linux/usb_bus.h"

namespace vrxtool::doctor {

struct AccessFinding {
  enum class Kind {
    kGranted,
    kNoRule,      // no rules file names its idVendor and idProduct
    kNotInGroup,  // the rule's group does not list the user
    kLogOut,      // listed, but this process is not in the group yet
    kNotApplied,  // rule and group fine, the node still not read-write
    kNoNode,      // no device node at all
  };
  Kind kind = Kind::kGranted;
  std::string rule_file;  // the rules file found, if any
  std::string group;      // the rule's GROUP, if any
  std::string user;
  std::string node_text;  // "/dev/bus/usb/001/002 (root:root 0664)"
};

AccessFinding check_access(const BusAdapter& adapter);

}  // namespace vrxtool::doctor
