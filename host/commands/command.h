#pragma once
// A subcommand of the tool: its options and its runner, in a file of its
// own that registers it here. main adds every registered command to the
// command line and runs the one given, so that a new command is its own
// file and a line of the build list.
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <vector>

namespace CLI {
class App;
}

namespace vrxtool {

struct GlobalOptions;
struct Session;

// What a command runs on.
enum class ChipUse {
  kShared,   // the chip the user's runs share (adapter, state file)
  kPrivate,  // a fresh simulated chip of its own
  kNone,     // nothing opened for it: it loads what it needs itself
  // Nothing loaded for it: it makes its CommandRun itself, from the global
  // options, and reports what loading found (doctor).
  kOwnRun,
};

class Command {
 public:
  virtual ~Command() = default;
  // Adds the command's arguments, options and help footer.
  virtual void add_options(CLI::App& command) = 0;
  virtual ChipUse chip_use() const { return ChipUse::kShared; }
  // Reads and checks every input (files and arguments) before the run
  // creates or empties any file: throws ToolError (kExitBadInput).
  virtual void read_inputs() {}
  // The input files read ("-" for standard input), which no file the run
  // writes may be.
  virtual std::vector<std::filesystem::path> input_files() const { return {}; }
  // kShared and kPrivate: returns the exit status (kExitOk, or kExitMismatch
  // for a failed verify) or throws ToolError.
  virtual int run(Session& session);
  // kNone and kOwnRun: the same, given the global options alone.
  virtual int run(const GlobalOptions& options, std::ostream& out);
};

struct CommandEntry {
  const char* name;
  const char* summary;  // its line in the main help
  int order;            // in the main help, smallest first
  std::unique_ptr<Command> (*make)();
};

// Every registered command, by order.
std::vector<CommandEntry> registered_commands();
void register_command(const CommandEntry& entry);

// A namespace-scope object of this type in a command's file registers it.
template <typename ThisCommand>
struct CommandRegistration {
  CommandRegistration(const char* command_name, const char* summary,
                      int order) {
    register_command(
        {command_name, summary, order, []() -> std::unique_ptr<Command> {
           return std::make_unique<ThisCommand>();
         }});
  }
};

}  // namespace vrxtool
