/*
 * Turns the core's answer about a register table into plain structs. Rows and expected values
 * arrive as arrays read by position, so the indexes here must match the order in which the core
 * writes them.
 */
#include "inputs/register_table.h"

#include "core/core_client.h"
#include "inputs/input_file.h"

namespace vrxtool {

RegisterTable parse_register_table(const std::string& text,
                                   const std::string& name) {
  const CoreJson answer = core_call({{"op", "table"}, {"name", name}}, text);
  RegisterTable table;
  // A row is line, command, value.
  for (const CoreJson& row : answer.at("rows"))
    table.rows.push_back({row.at(0).get<int>(), row.at(1).get<std::uint8_t>(),
                          row.at(2).get<std::uint8_t>()});
  table.warnings = answer.at("warnings").get<std::vector<std::string>>();
  // Here the order is register, value, line: the line comes last, not first.
  for (const CoreJson& expected : answer.at("expected"))
    table.expected[expected.at(0).get<std::uint8_t>()] = {
        expected.at(1).get<std::uint8_t>(), expected.at(2).get<int>()};
  return table;
}

RegisterTable read_register_table(const std::filesystem::path& path) {
  return parse_register_table(read_input_file(path.string(), "register table"),
                              input_name(path.string()));
}

}  // namespace vrxtool
