/*
 * Finds out whether the adapter's device node can be opened for reading and writing and, if not,
 * why. check_access goes from the node itself to the udev rules, then to the rule's group, and
 * stops at the first step that explains the refusal. Rules and group members are read from files
 * under the system root, while the user and the process's groups come from the running system, so
 * the two can differ.
 */
#include "doctor/linux/usb_access.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "doctor/linux/system_root.h"

namespace vrxtool::doctor {

namespace fs = std::filesystem;

namespace {

// Four lowercase digits; find_rule compares IDs as text, so the form matters.
std::string hex4(std::uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", value);
  return text;
}

// The value of KEY="value" or KEY=="value" in a rule line, "" if none.
std::string rule_value(const std::string& line, const std::string& key) {
  const std::size_t at = line.find(key);
  if (at == std::string::npos) return "";
  // The search for the quote starts after the key, which passes over = and == alike.
  const std::size_t open = line.find('"', at + key.size());
  const std::size_t close =
      open == std::string::npos ? open : line.find('"', open + 1);
  if (close == std::string::npos) return "";
  return line.substr(open + 1, close - open - 1);
}

// The first rule line of the udev rules folders that names the adapter's
// idVendor and idProduct and gives a GROUP, else the first that names them;
// its file and GROUP.
bool find_rule(const BusAdapter& adapter, std::string& file,
               std::string& group) {
  // file and group have to be empty on entry, as they hold the state of the search.
  const std::string vendor = hex4(adapter.vendor);
  const std::string product = hex4(adapter.product);
  for (const char* folder : {"/etc/udev/rules.d", "/run/udev/rules.d",
                             "/usr/lib/udev/rules.d", "/lib/udev/rules.d"}) {
    std::error_code error;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(system_path(folder), error))
      if (entry.path().extension() == ".rules") files.push_back(entry.path());
    // Folder iteration has no set order; sorting makes the first match the first by file name.
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
      std::ifstream in(path);
      for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (rule_value(line, "ATTR{idVendor}") != vendor ||
            rule_value(line, "ATTR{idProduct}") != product)
          continue;
        const std::string line_group = rule_value(line, "GROUP=");
        // A rule without GROUP is kept until one with GROUP replaces it: if 50-a.rules gives none
        // and 60-b.rules gives plugdev, the result is 60-b.rules and plugdev. A second rule
        // without GROUP changes nothing.
        if (file.empty() || (group.empty() && !line_group.empty())) {
          file = std::string(folder) + "/" + path.filename().string();
          group = line_group;
        }
        if (!group.empty()) return true;
      }
    }
  }
  return !file.empty();
}

struct GroupEntry {
  bool found = false;
  gid_t gid = 0;
  std::vector<std::string> members;
};

// From /etc/group (under the root): what a new login would get.
GroupEntry group_entry(const std::string& name) {
  std::ifstream in(system_path("/etc/group"));
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::stringstream parts(line);
    for (std::string field; std::getline(parts, field, ':');)
      fields.push_back(field);
    // With no members, as in "plugdev:x:46:", getline yields three fields and no empty fourth, so
    // three are enough.
    if (fields.size() < 3 || fields[0] != name) continue;
    GroupEntry entry;
    entry.found = true;
    entry.gid = static_cast<gid_t>(std::stoul(fields[2]));
    if (fields.size() > 3) {
      std::stringstream members(fields[3]);
      for (std::string member; std::getline(members, member, ',');)
        entry.members.push_back(member);
    }
    return entry;
  }
  return {};
}

bool process_in_group(gid_t gid) {
  if (getegid() == gid) return true;
  // Called with 0, getgroups returns the count; -1 for a failure becomes an empty list below.
  const int count = getgroups(0, nullptr);
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(count, 0)));
  if (count > 0 && getgroups(count, groups.data()) < 0) return false;
  return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

std::string user_name() {
  if (const passwd* entry = getpwuid(geteuid())) return entry->pw_name;
  return "uid " + std::to_string(geteuid());
}

std::string node_text(const BusAdapter& adapter) {
  char shown[32];
  std::snprintf(shown, sizeof shown, "/dev/bus/usb/%03u/%03u", adapter.bus,
                adapter.device_number);
  struct stat info {};
  if (stat(adapter.node.c_str(), &info) != 0) return shown;
  std::string owner = std::to_string(info.st_uid);
  std::string group_name = std::to_string(info.st_gid);
  if (const passwd* p = getpwuid(info.st_uid)) owner = p->pw_name;
  if (const struct group* g = getgrgid(info.st_gid)) group_name = g->gr_name;
  char mode[8];
  // The mask drops the file type: 020664 for a character device prints as 0664.
  std::snprintf(mode, sizeof mode, "%04o", info.st_mode & 07777);
  return std::string(shown) + " (" + owner + ":" + group_name + " " + mode +
         ")";
}

}  // namespace

AccessFinding check_access(const BusAdapter& adapter) {
  AccessFinding finding;
  finding.user = user_name();
  finding.node_text = node_text(adapter);
  std::error_code error;
  if (!fs::exists(adapter.node, error)) {
    finding.kind = AccessFinding::Kind::kNoNode;
    return finding;
  }
  if (access(adapter.node.c_str(), R_OK | W_OK) == 0) return finding;
  if (!find_rule(adapter, finding.rule_file, finding.group)) {
    finding.kind = AccessFinding::Kind::kNoRule;
    return finding;
  }
  // Stays the answer when the rule names no group, or when the process is in the group and the
  // node is closed to it all the same.
  finding.kind = AccessFinding::Kind::kNotApplied;
  if (finding.group.empty()) return finding;
  const GroupEntry entry = group_entry(finding.group);
  const bool listed =
      entry.found && std::find(entry.members.begin(), entry.members.end(),
                               finding.user) != entry.members.end();
  const bool in_process = entry.found && process_in_group(entry.gid);
  if (in_process) return finding;
  // A process gets its groups at login, so being listed without having the group calls for a new
  // login.
  finding.kind =
      listed ? AccessFinding::Kind::kLogOut : AccessFinding::Kind::kNotInGroup;
  return finding;
}

}  // namespace vrxtool::doctor
