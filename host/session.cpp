#include "session.h"

#include <fstream>

#include "numbers.h"
#include "tool_error.h"

namespace vrxtool {

namespace {

struct InjectedFailure {
  std::uint32_t nth;
  std::uint32_t status;
};

InjectedFailure parse_failure(const std::string& text) {
  const auto colon = text.find(':');
  if (colon != std::string::npos) {
    const auto nth = parse_number(text.substr(0, colon));
    const auto status = parse_number(text.substr(colon + 1));
    if (nth && status && *nth >= 1 && *nth <= UINT32_MAX && *status >= 1 &&
        *status <= UINT32_MAX)
      return {static_cast<std::uint32_t>(*nth),
              static_cast<std::uint32_t>(*status)};
  }
  throw bad_input("--sim-fail " + text +
                  ": expected N:STATUS, the Nth FTCSPI call (from 1) to "
                  "return STATUS (not 0)");
}

}  // namespace

std::filesystem::path default_library_path() {
  const std::string file = shared_library_name("VRX5120");
  const std::filesystem::path beside = program_directory() / file;
  std::error_code error;
  return std::filesystem::exists(beside, error) ? beside
                                                : std::filesystem::path(file);
}

ChipSession::ChipSession(const GlobalOptions& options, bool private_chip)
    : options_(options), private_chip_(private_chip) {
  library_ = std::make_unique<DynamicLibrary>(
      options.library.empty() ? default_library_path()
                              : std::filesystem::path(options.library));
  api_ = bind_library_api(*library_);
  sim_ = SimControl::bind(*library_);

  if (!sim_) {
    if (options.reset || !options.state.empty() || !options.sim_log.empty() ||
        !options.sim_fail.empty())
      throw bad_input(
          "--reset, --state and --sim-* need the simulated chip, and the "
          "FTCSPI library loaded with " +
          library_path() + " is not the simulated one");
    return;
  }
  std::vector<InjectedFailure> failures;
  for (const std::string& text : options.sim_fail)
    failures.push_back(parse_failure(text));

  sim_->reset();
  if (!private_chip_) {
    state_path_ = options.state.empty() ? default_state_path()
                                        : std::filesystem::path(options.state);
    if (!options.reset) states_ = load_state(state_path_);
    for (const auto& [handle, file] : states_)
      sim_->set_registers(handle, file);
  }
  for (const InjectedFailure& failure : failures)
    sim_->fail_call(failure.nth, failure.status);
}

void ChipSession::finish() {
  if (!sim_) return;
  const std::vector<vrxsim_call> calls = sim_->calls();
  if (!options_.sim_log.empty()) {
    std::ofstream log(options_.sim_log, std::ios::trunc);
    for (const vrxsim_call& call : calls) log << describe_call(call) << "\n";
    if (!log.flush())
      throw bad_input("cannot write the call log " + options_.sim_log);
  }
  // An untouched chip leaves the file as it was.
  if (private_chip_ || (calls.empty() && !options_.reset)) return;
  states_[options_.handle] = sim_->registers(options_.handle);
  for (auto& [handle, file] : states_) file = sim_->registers(handle);
  save_state(state_path_, states_);
}

}  // namespace vrxtool
