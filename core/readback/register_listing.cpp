#include "readback/register_listing.h"

#include "text/numbers.h"

namespace vrxcore {

namespace {

std::string pad(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string address_range(const DecodedRun& run) {
  std::string text = hex(run.first_register);
  if (run.values.size() > 1)
    text += ".." + hex(static_cast<std::uint8_t>(run.first_register -
                                                 (run.values.size() - 1)));
  return text;
}

}  // namespace

std::string format_field_value(std::uint32_t value, unsigned width) {
  if (width < 5) return std::to_string(value);
  return hex(value, static_cast<int>((width + 3) / 4));
}

std::string format_run(const DecodedRun& run) {
  std::string values;
  for (const std::uint8_t value : run.values)
    values.append(values.empty() ? "" : " ").append(hex(value));
  std::string line =
      pad(address_range(run), 12) +
      pad(std::string(run.layout != nullptr ? run.layout->name : "-"), 17) +
      pad(values, 21);
  if (run.layout == nullptr) line += "(no fields)";
  for (const DecodedField& field : run.fields)
    line += std::string(field.name) + "=" +
            format_field_value(field.value, field.width) + " ";
  if (run.reserved != 0)
    line += "reserved=" +
            hex(run.reserved, static_cast<int>(run.values.size() * 2));
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

nlohmann::ordered_json run_json(const DecodedRun& run) {
  nlohmann::ordered_json registers = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < run.values.size(); ++i)
    registers.push_back(run.first_register - i);
  nlohmann::ordered_json fields = nlohmann::ordered_json::object();
  for (const DecodedField& field : run.fields)
    fields[std::string(field.name)] = field.value;
  const nlohmann::ordered_json block =
      run.layout != nullptr ? nlohmann::ordered_json(run.layout->name)
                            : nlohmann::ordered_json(nullptr);
  return {{"block", block},
          {"registers", registers},
          {"values", run.values},
          {"fields", fields},
          {"reserved", run.reserved}};
}

}  // namespace vrxcore
