// The shared cases of cases/ (run by the Python package's tests too), each
// as its file gives it, through the tool's own way into the core (its
// client of the core's C ABI) and its own rules. The set cases run the tool
// itself (set_cases.cmake).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "adapters/adapter_list.h"
#include "adapters/device_choice.h"
#include "base/tool_error.h"
#include "core/core_client.h"
#include "core/core_text.h"
#include "ftcspi/spi_clock.h"
#include "ftcspi/status_text.h"
#include "inputs/register_table.h"
#include "spi/ftcspi_status.h"

namespace vrxtool {
namespace {

using nlohmann::json;

// The member is copied into the result before the parsed file goes away, so callers may loop over
// it directly. A file that cannot be read fails the expectation and then makes the parser throw,
// which ends the test.
json cases_of(const std::string& kind) {
  std::ifstream file(std::string(VRX5120_CASES_DIR) + "/" + kind + ".json",
                     std::ios::binary);
  EXPECT_TRUE(file.good()) << "cannot read " << kind << ".json";
  return json::parse(file).at("cases");
}

// Takes two digits a byte: "0a41" gives a newline and "A". An odd last digit is left out.
std::string bytes_of_hex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// A case gives its input in one of three forms, looked for in this order: "hex" for exact bytes,
// "lines" for one string a line, else "text" as it stands.
std::string text_of(const json& c) {
  if (c.contains("hex")) return bytes_of_hex(c.at("hex"));
  if (c.contains("lines")) {
    std::string text;
    // Each line gets a newline, the last one too; an input that ends without one has to be given
    // as "text" or "hex".
    for (const auto& line : c.at("lines"))
      text += line.get<std::string>() + "\n";
    return text;
  }
  return c.at("text");
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes above 127 have where char is signed.
std::string lower(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The lines that "name:LINE: " messages name, ascending, each once.
std::vector<int> lines_named(const std::string& text, const std::string& name) {
  std::vector<int> lines;
  // With the name "t.csv", the messages "t.csv:12: x", "t.csv:3: y" and "t.csv:3: z" give {3, 12}.
  const std::string prefix = name + ":";
  for (std::size_t at = text.find(prefix); at != std::string::npos;
       at = text.find(prefix, at + 1)) {
    std::size_t end = at + prefix.size();
    while (end < text.size() &&
           std::isdigit(static_cast<unsigned char>(text[end])))
      ++end;
    // At least one digit and then ": " must follow the prefix, so "t.csv: x", a message about the
    // whole file, adds no line. std::stoi stops by itself at the colon.
    if (end > at + prefix.size() && text.compare(end, 2, ": ") == 0)
      lines.push_back(std::stoi(text.substr(at + prefix.size())));
  }
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

// A case's "says": a text its message holds.
void expect_says(const json& c, const std::string& message) {
  // Most of what a message says is left free: a case without "says" checks nothing here.
  if (c.contains("says")) {
    EXPECT_NE(message.find(c.at("says").get<std::string>()), std::string::npos)
        << message;
  }
}

// A case with "errors" must be refused with exactly those lines named; any other must parse, and
// its rows and warnings are compared.
TEST(SharedCases, Tables) {
  for (const json& c : cases_of("tables")) {
    SCOPED_TRACE(c.at("name").get<std::string>());
    const std::string text = text_of(c);
    if (c.contains("errors")) {
      try {
        parse_register_table(text, "t.csv");
        // Reached when nothing was thrown. The failure is recorded without an exception, so the
        // loop goes on to the next case.
        ADD_FAILURE() << "accepted";
      } catch (const ToolError& error) {
        EXPECT_EQ(lines_named(error.message(), "t.csv"),
                  c.at("errors").get<std::vector<int>>())
            << error.what();
        expect_says(c, error.what());
      }
      continue;
    }
    const RegisterTable table = parse_register_table(text, "t.csv");
    std::vector<std::vector<int>> rows;
    // A row is compared as {line, command, value}, so a right value reported for the wrong line
    // fails too.
    for (const TableRow& row : table.rows)
      rows.push_back({row.line, row.command, row.value});
    EXPECT_EQ(rows, c.at("rows").get<std::vector<std::vector<int>>>());
    // The warnings are joined into one text so that lines_named can read them as it reads an error
    // message. An accepted case must have "warnings", if only an empty list, since at() throws
    // without it.
    std::string warnings;
    for (const std::string& w : table.warnings) warnings += w + "\n";
    EXPECT_EQ(lines_named(warnings, "t.csv"),
              c.at("warnings").get<std::vector<int>>());
  }
}

// The configuration text goes through core_call, and the case expects either a refusal or the
// decoded values.
TEST(SharedCases, Configurations) {
  for (const json& c : cases_of("configurations")) {
    SCOPED_TRACE(c.at("name").get<std::string>());
    const std::string text = text_of(c);
    if (c.contains("error")) {
      // "line" and "field" must be present in an error, though either may be null; "says" and
      // "lines" may be left out.
      const json& want = c.at("error");
      try {
        core_call({{"op", "configuration"}, {"name", "c.json"}}, text);
        ADD_FAILURE() << "accepted";
      } catch (const ToolError& error) {
        const std::string message = error.message();
        // The refusal in its words, where the case gives them.
        if (want.contains("says")) {
          EXPECT_NE(message.find(want.at("says").get<std::string>()),
                    std::string::npos)
              << message;
        }
        const std::vector<int> lines = lines_named(message, "c.json");
        // A null line means an error about the file as a whole, so the message must start with the
        // bare name. Otherwise "lines" is taken before "line", and in both cases no further line
        // may be named.
        if (want.at("line").is_null())
          EXPECT_EQ(message.rfind("c.json: ", 0), 0u) << message;
        else if (want.contains("lines"))
          EXPECT_EQ(lines, want.at("lines").get<std::vector<int>>()) << message;
        else
          EXPECT_EQ(lines, std::vector<int>{want.at("line").get<int>()})
              << message;
        // The record and field named, each in its own words.
        if (!want.at("field").is_null()) {
          // The field is split at its dots and each part is looked for on its own, ignoring case:
          // "a.b" needs "a" and "b" somewhere in the message, not side by side.
          std::stringstream parts(want.at("field").get<std::string>());
          for (std::string part; std::getline(parts, part, '.');)
            EXPECT_NE(lower(message).find(lower(part)), std::string::npos)
                << message;
        }
      }
      continue;
    }
    // Compared as the record holds them: a 32-bit field's 4294967295 is
    // its -1.
    const auto bits = [](std::int64_t value) {
      return static_cast<std::uint32_t>(value);
    };
    const CoreJson values =
        core_call({{"op", "configuration"}, {"name", "c.json"}}, text)
            .at("values");
    // Fields that are zero are left out, and a block with nothing but zeros never appears. A case
    // therefore lists its non-zero fields alone; a zero written in "records" would not match.
    json got = json::object();
    for (const auto& [block, fields] : values.items())
      for (const auto& [field, value] : fields.items())
        if (const auto number = value.get<std::int64_t>(); number != 0)
          got[block][field] = bits(number);
    // A copy, because the case is const and the loop rewrites each value in place. Both sides then
    // hold unsigned 32-bit numbers: -1 in the case becomes 4294967295.
    json want = c.at("records");
    for (auto& [block, fields] : want.items())
      for (auto& [field, value] : fields.items())
        value = bits(value.get<std::int64_t>());
    EXPECT_EQ(got, want);
  }
}

TEST(SharedCases, SpiClocks) {
  for (const json& c : cases_of("spi_clocks")) {
    SCOPED_TRACE(c.at("name").get<std::string>());
    // As --spi-clock takes it: the request's text, then the clock chosen.
    const std::string request =
        std::to_string(c.at("request").get<std::uint64_t>());
    // Parsing and choosing are both inside the expectation, so a refusal by either one passes.
    if (c.contains("refused")) {  // only ever true
      EXPECT_THROW(choose_spi_clock(parse_clock_hz(request)), ToolError);
      continue;
    }
    // Both the divisor and the resulting clock are compared, so a right divisor with a wrongly
    // reported speed fails.
    const SpiClock clock = choose_spi_clock(parse_clock_hz(request));
    EXPECT_EQ(clock.divisor, c.at("divisor").get<std::uint32_t>());
    EXPECT_EQ(clock.hz, c.at("clock").get<std::uint32_t>());
  }
}

// FTCSPI's own text of a status, as a case gives it.
std::string g_ftcspi_text;
// A plain function pointer carries no data of its own, so the text comes from the global that the
// test sets for each case.
std::uint32_t __stdcall case_text(char*, std::uint32_t, char* text,
                                  std::uint32_t size) {
  // With no text to give, it returns 1 and leaves the buffer alone. Otherwise it returns 0, with
  // the text cut to fit size, its ending zero included.
  if (g_ftcspi_text.empty()) return 1;
  std::snprintf(text, size, "%s", g_ftcspi_text.c_str());
  return 0;
}

TEST(SharedCases, Statuses) {
  // Set once for the whole loop; what it answers changes with g_ftcspi_text.
  use_ftcspi_status_texts(case_text);
  for (const json& c : cases_of("statuses")) {
    const auto status = c.at("status").get<std::uint32_t>();
    SCOPED_TRACE(status);
    // Set before the status is described, and emptied when the case gives no text, so that one
    // case's text does not carry over to the next.
    g_ftcspi_text = c.value("ftcspi_text", std::string());
    // May be null for a status without a name. It is replaced by "(none)" before a std::string is
    // made of it, as building one from null is undefined.
    const char* name = vrx::spi::ftcspi_status_name(status);
    if (c.at("name").is_null())
      EXPECT_EQ(name, nullptr);
    else
      EXPECT_EQ(std::string(name ? name : "(none)"), c.at("name"));
    EXPECT_EQ(describe_ftcspi_status(status), c.at("text"));
  }
  // Taken back so that tests run later in this program do not get the last case's text.
  use_ftcspi_status_texts(nullptr);
}

TEST(SharedCases, ReadBack) {
  for (const json& c : cases_of("read_back")) {
    SCOPED_TRACE(c.at("name").get<std::string>());
    const std::string raw = bytes_of_hex(c.at("registers"));
    // Going from char to uint8_t brings each byte back to 0 to 255, so the core receives 0xb3 as
    // 179 even where char is signed.
    const std::vector<std::uint8_t> values(raw.begin(), raw.end());
    // The core answers with a list of runs; the first one is compared.
    const CoreJson decoded =
        core_call(
            {{"op", "decode"}, {"block", c.at("block")}, {"values", values}})
            .at("runs")
            .at(0);
    json got = json::object();
    for (const auto& [field, value] : decoded.at("fields").items())
      got[field] = value;
    // "reserved" is added beside the fields only when it is not zero, so a case mentions it only
    // where reserved bits are set.
    if (decoded.at("reserved") != 0) got["reserved"] = decoded.at("reserved");
    EXPECT_EQ(got, c.at("fields"));
  }
}

// Checked in both directions, so the shown form must lead back to the very same bytes. The name is
// given in hex because a JSON string cannot hold arbitrary bytes.
TEST(SharedCases, AdapterNames) {
  for (const json& c : cases_of("adapter_names")) {
    SCOPED_TRACE(c.at("name").get<std::string>());
    const std::string name = bytes_of_hex(c.at("bytes"));
    EXPECT_EQ(escaped_name(name), c.at("shown"));
    EXPECT_EQ(unescaped_name(c.at("shown").get<std::string>()), name);
  }
}

// Each entry's channel and device type as devices --json gives them.
TEST(SharedCases, ListedChannelsAndDeviceTypes) {
  std::ifstream file(std::string(VRX5120_CASES_DIR) + "/adapter_names.json",
                     std::ios::binary);
  // Held by name: a range-for over a member of a temporary outlives it.
  const json cases = json::parse(file);
  for (const json& c : cases.at("listed")) {
    SCOPED_TRACE(c.at("name").get<std::string>());
    const json& a = c.at("adapter");
    ListedAdapter adapter;
    // The name and location must be in the case; the members read with value() fall back to false,
    // "" or 0.
    adapter.name = a.at("name");
    adapter.location = a.at("location");
    adapter.high_speed = a.value("high_speed", false);
    adapter.channel = a.value("channel", "");
    adapter.device_type = a.value("device_type", 0u);
    const std::string channel = channel_of(adapter);
    // An empty string stands for an unknown channel or type and is compared with null in the case.
    EXPECT_EQ(channel.empty() ? json(nullptr) : json(channel), c.at("channel"));
    const std::string type = device_type_name(adapter);
    EXPECT_EQ(type.empty() ? json(nullptr) : json(type), c.at("device_type"));
  }
}

TEST(SharedCases, DeviceChoices) {
  std::ifstream file(std::string(VRX5120_CASES_DIR) + "/device_choices.json",
                     std::ios::binary);
  // One list of adapters serves all the choices of this test; the cases differ in the --device
  // text.
  const json listed = json::parse(file).at("adapters");
  std::vector<ListedAdapter> adapters;
  for (const json& a : listed) {
    ListedAdapter adapter;
    // The size before the push is the entry's position: 0 for the first, 1 for the second.
    // "chosen" in a case is this index.
    adapter.index = static_cast<std::uint32_t>(adapters.size());
    adapter.name = a.at("name");
    adapter.location = a.at("location");
    adapters.push_back(adapter);
  }
  for (const json& c : cases_of("device_choices")) {
    SCOPED_TRACE(c.at("name").get<std::string>());
    const auto text = c.at("choice").get<std::string>();
    const auto error = c.value("error", std::string());
    if (!error.empty()) {
      // "none" stands for the status that no adapter was found; any other error text expects bad
      // input.
      const ExitStatus want = error == "none" ? kExitNoAdapter : kExitBadInput;
      try {
        // The choice is parsed inside the try, so text that is malformed and text that matches no
        // single entry are both judged by their exit status.
        choose_adapter(adapters, parse_device_choice(text), FtcspiDevices{});
        ADD_FAILURE() << text << ": chosen";
      } catch (const ToolError& e) {
        EXPECT_EQ(e.status(), want) << e.message();
      }
      continue;
    }
    EXPECT_EQ(
        choose_adapter(adapters, parse_device_choice(text), FtcspiDevices{})
            .index,
        c.at("chosen").get<std::uint32_t>());
  }
}

// With no --device: the only entry, or channel A of the one adapter that
// every entry belongs to.
TEST(SharedCases, AutomaticDeviceChoices) {
  std::ifstream file(std::string(VRX5120_CASES_DIR) + "/device_choices.json",
                     std::ios::binary);
  // The whole file is kept, because each automatic case brings its own adapters in place of the
  // shared list.
  const json all = json::parse(file);
  for (const json& c : all.at("automatic")) {
    SCOPED_TRACE(c.at("name").get<std::string>());
    std::vector<ListedAdapter> adapters;
    for (const json& a : c.at("adapters")) {
      ListedAdapter adapter;
      adapter.index = static_cast<std::uint32_t>(adapters.size());
      adapter.name = a.at("name");
      adapter.location = a.at("location");
      adapter.high_speed = a.value("high_speed", false);
      adapter.channel = a.value("channel", std::string());
      // Assigned only when given, so that an entry without a bus path keeps the member's default.
      if (a.contains("bus_path")) adapter.bus_path = a.at("bus_path");
      adapters.push_back(adapter);
    }
    // New for each case, so a note from an earlier choice cannot satisfy this one.
    std::string note;
    const auto error = c.value("error", std::string());
    if (!error.empty()) {
      const ExitStatus want = error == "none" ? kExitNoAdapter : kExitBadInput;
      try {
        choose_adapter(adapters, std::nullopt, FtcspiDevices{}, &note);
        ADD_FAILURE() << "chosen";
      } catch (const ToolError& e) {
        EXPECT_EQ(e.status(), want) << e.message();
      }
      continue;
    }
    EXPECT_EQ(
        choose_adapter(adapters, std::nullopt, FtcspiDevices{}, &note).index,
        c.at("chosen").get<std::uint32_t>());
    // Each part must appear somewhere in the note; the rest of its wording is free.
    for (const json& part : c.value("note", json::array()))
      EXPECT_NE(note.find(part.get<std::string>()), std::string::npos) << note;
    // With a single entry there was nothing to choose between, so the note must stay empty.
    if (adapters.size() == 1) {
      EXPECT_EQ(note, "");
    }
  }
}

}  // namespace
}  // namespace vrxtool
