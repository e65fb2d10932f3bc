#include "run/command_run.h"

#include <iostream>

#include "ftcspi/status_text.h"
#include "output/printable.h"
#include "run/tool_error.h"

namespace vrxtool {

namespace {

ConnectionOptions connection_options(const GlobalOptions& options) {
  return {options.handle, options.device, options.spi_clock, options.quiet};
}

}  // namespace

CommandRun::CommandRun(const GlobalOptions& options, bool private_chip)
    : library_(options.library),
      sim_(SimControl::bind(library_.library())),
      connection_(library_.library(), connection_options(options)) {
  if (!sim_) {
    if (options.reset || !options.state.empty() || !options.sim_log.empty() ||
        !options.sim_fail.empty())
      throw bad_input(
          "--reset, --state and --sim-* need the simulated chip, and the "
          "FTCSPI library loaded with " +
          printable_name(library_path()) + " is not the simulated one");
  } else {
    files_ = std::make_unique<SimulatedChipFiles>(*sim_, options, private_chip);
    connection_.on_open(
        [this](const ListedAdapter& adapter, std::uint32_t handle) {
          files_->adapter_opened(adapter.location, handle);
        });
  }
  on_interruption_ =
      std::make_unique<CleanupAction>([this] { on_interruption(); });
}

std::filesystem::path CommandRun::state_path() const {
  return files_ ? files_->state_path() : std::filesystem::path{};
}

void CommandRun::finish() {
  if (files_) {
    try {
      files_->finish(connection_);
    } catch (...) {
      connection_.close();
      throw;
    }
  }
  on_interruption_->dismiss();
  const std::uint32_t closed = connection_.close();
  if (closed != 0)
    throw ToolError(kExitCallFailed,
                    "closing adapter " + device_text(*connection_.adapter()) +
                        " failed: " + describe_ftcspi_status(closed));
}

// The adapter is closed last, once its registers are saved.
void CommandRun::on_interruption() noexcept {
  if (files_) files_->save_on_interruption(connection_);
  const bool was_open = connection_.is_open();
  const std::uint32_t closed = connection_.close();
  if (!was_open || interruption_name().empty()) return;
  const std::string which = device_text(*connection_.adapter());
  if (closed == 0)
    std::cerr << "vrx5120: adapter " << which << " closed\n";
  else
    std::cerr << "vrx5120: closing adapter " << which
              << " failed: " << describe_ftcspi_status(closed) << "\n";
}

}  // namespace vrxtool
