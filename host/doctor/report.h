#pragma once
// What vrx5120 doctor found, check by check: a line per check as it ends
// (or, with --json, one document at the end), and the first failure with
// what to do about it and the exit status that names it.
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace vrxtool::doctor {

// The exit statuses of doctor's failures; 2, 3 and 6 keep the meaning they
// have for every command.
enum DoctorExit : int {
  kDoctorBadInput = 2,       // bad options, or several adapters: --device
  kDoctorNoFtcspi = 3,       // the FTCSPI library (or VRX5120's) does not load
  kDoctorNotListed = 6,      // FTCSPI lists no adapter (or none of that name)
  kDoctorNotOnBus = 10,      // no adapter with FTDI's or VRX5120_FTDI_IDS IDs
  kDoctorNoUdevRule = 11,    // no access: no udev rule for its IDs
  kDoctorNotInGroup = 12,    // no access: the user is not in the rule's group
  kDoctorLogOutNeeded = 13,  // no access: in the group since this login only
  kDoctorNoAccess = 14,      // no access all the same (the rule not applied)
  kDoctorPortHeld = 15,      // a process holds the adapter's serial port
  kDoctorOpenFailed = 16,    // FTCSPI does not open it
  kDoctorInitFailed = 17,    // FTCSPI does not initialise it
  kDoctorClockRefused = 18,  // FTCSPI refuses the divisor
  kDoctorReadFailed = 19,    // a read transfer failed
  kDoctorAllOnes = 20,       // every register reads 0xFF: no chip answers
  kDoctorWriteNotRead =
      21,  // --write-test: the value written does not read back
  kDoctorNotRestored = 22,  // --write-test: the value before did not come back
};

enum class Outcome { kOk, kNote, kSkipped, kFailed };

struct Check {
  std::string name;  // "access", "read-back", ...
  Outcome outcome = Outcome::kOk;
  std::string text;                 // what was found, one line
  std::vector<std::string> detail;  // lines below it (the adapters found)
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
};

// Thrown by a check that fails: the check, what to do, the exit status.
class Failure : public std::runtime_error {
 public:
  Failure(DoctorExit status, Check check, std::string to_do)
      : std::runtime_error(check.text),
        status_(status),
        check_(std::move(check)),
        to_do_(std::move(to_do)) {}
  DoctorExit status() const { return status_; }
  const Check& check() const { return check_; }
  const std::string& to_do() const { return to_do_; }

 private:
  DoctorExit status_;
  Check check_;
  std::string to_do_;
};

class Report {
 public:
  Report(std::ostream& out, bool json) : out_(out), json_(json) {}
  void add(const Check& check);
  // The failure that ended the checks; returns its exit status.
  int fail(const Failure& failure);
  // Every check passed (notes included); returns 0. The last line is
  // "every check passed", or the note given (what the checks did not cover).
  int pass(const std::string& note = "");

 private:
  void finish(const char* result, int status, const std::string& to_do,
              const std::string& note);

  std::ostream& out_;
  bool json_;
  nlohmann::ordered_json checks_ = nlohmann::ordered_json::array();
};

}  // namespace vrxtool::doctor
