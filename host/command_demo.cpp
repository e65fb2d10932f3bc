// vrx5120 demo: a short tour on a fresh simulated chip.
#include <iostream>

#include "commands.h"
#include "demo_files.h"
#include "tool_error.h"

namespace vrxtool {

// Runs its four steps on one session, so the final read shows what all the writes left behind. The
// simulator check comes before any output or register write. The exit code depends only on the
// table comparison in step 2.
int run_demo(Session& s, const std::string& library) {
  if (s.sim == nullptr)
    throw bad_input(
        "demo runs on the simulated chip only, and the FTCSPI library that " +
        library + " loaded is not the simulated one");
  s.out << "VRX5120 demo on a fresh simulated chip\nlibrary: " << library
        << "\n\n";

  s.out << "1. The whole configuration through write_reg "
           "(host/examples/demo-config.json):\n";
  write_configuration_text(s, std::string(kDemoConfig), "demo-config.json");

  s.out << "\n2. A register table through load_excel, one row every 150 ms "
           "(host/examples/demo-table.csv):\n"
        << kDemoTable;
  const RegisterTable table =
      parse_register_table(std::string(kDemoTable), "demo-table.csv");
  send_table(s, table, "demo-table.csv");
  // Compared before step 3, whose FREQNCO write could change registers the table has set.
  const bool matched = verify_table(s, table);

  s.out << "\n3. One block: set FREQNCO frequency=10000000 clock=100000000 "
           "multiplier_code=1\n";
  run_set(s, "FREQNCO",
          {"frequency=10000000", "clock=100000000", "multiplier_code=1"});

  s.out << "\n4. Everything read back through read_reg and decoded:\n";
  // Without a target, the whole chip is read and printed as text lines.
  run_read(s, std::nullopt, true, false);

  s.out << "\nNext: vrx5120 --help, and the README's commands. The demo used a "
           "chip of its own; your commands share one in the state file.\n";
  return matched ? kExitOk : kExitMismatch;
}

}  // namespace vrxtool
