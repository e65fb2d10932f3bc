#include "readback/saved_table.h"

#include <cstdio>
#include <sstream>

#include "registers/register_layout.h"
#include "spi/command_byte.h"
#include "text/core_error.h"

namespace vrxcore {

namespace {

std::string hex_byte(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", value & 0xffU);
  return text;
}

}  // namespace

std::string saved_table(const std::map<std::uint8_t, std::uint8_t>& values,
                        const std::string& adapter, const std::string& when) {
  std::ostringstream table;
  table << "# vrx5120 save, " << when << ", adapter " << adapter << ": the "
        << read_back_registers().size()
        << " registers read_reg reads; `vrx5120 apply` writes them back in "
           "this order\n"
        << "command,data\n";
  for (const std::uint8_t address : read_back_registers()) {
    const auto value = values.find(address);
    if (value == values.end())
      throw bad_input("saved table: no value for register " +
                      hex_byte(address));
    table << hex_byte(vrx::spi::write_command(address, 1)) << ","
          << hex_byte(value->second);
    if (const RunLayout* run = run_of_register(address))
      table << "  # " << run->name;
    table << "\n";
  }
  return table.str();
}

}  // namespace vrxcore
