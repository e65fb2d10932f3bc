// The core through its C ABI only, as the tool and Python call it: the
// answers of every op, the failure answers, any bytes as data, and no
// exception ever getting past an entry point.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "abi/vrx5120_core.h"

namespace {

using nlohmann::json;

// The answer, checked to be a JSON object with "ok" (and every failure
// key on a failure), and freed.
json call_text(const std::string& request, const std::string& data = {}) {
  char* answer = vrx5120_core_call(
      request.data(), request.size(),
      reinterpret_cast<const unsigned char*>(data.data()), data.size());
  EXPECT_NE(answer, nullptr);
  if (answer == nullptr) return json();
  // Owned before the parse, so an answer whose bytes make json::parse throw is still given back to
  // vrx5120_core_free.
  const std::unique_ptr<char, void (*)(char*)> owned(answer, vrx5120_core_free);
  const json parsed = json::parse(answer);  // throws on bytes that are no UTF-8
  EXPECT_TRUE(parsed.is_object());
  EXPECT_TRUE(parsed.at("ok").is_boolean());
  if (!parsed.at("ok").get<bool>()) {
    for (const char* key :
         {"exit", "message", "lines", "line", "field", "block"})
      EXPECT_TRUE(parsed.contains(key)) << key << " in " << answer;
  }
  return parsed;
}

// dump() throws on a string that is not UTF-8, so a request built here can carry such bytes only
// as data or as hex in a "bytes" object.
json call(const json& request, const std::string& data = {}) {
  return call_text(request.dump(), data);
}

std::string nine_records(const std::string& first) {
  std::string text = "{\n  " + first + ",\n";
  for (const char* record : {"COMMon", "PLLCFG", "FREQNCO", "PHINCO",
                             "DAC_A_CFG", "DAC_B_CFG", "DAC_A_AUX"})
    text += "  \"" + std::string(record) + "\": {},\n";
  return text + "  \"DAC_B_AUX\": {}\n}\n";
}

TEST(CoreAbi, NumberAndVersion) {
  EXPECT_EQ(vrx5120_core_abi(), 1);
  EXPECT_STREQ(vrx5120_core_version(), VRX5120_VERSION);
}

// Requests the core cannot take are refused as bad input, never a crash.
TEST(CoreAbi, BadRequestsAreFailureAnswers) {
  // Each says is a part of the message, so the wording around it may change without touching the
  // table. The outcome cases go through the checks on one record: TXCFG is 14 bytes, so its text
  // is 28 hex digits; "00" is a whole byte but too short, "0" is half a byte, "zz" has no hex
  // digits and 5 is no string.
  const struct {
    const char* request;
    const char* says;
  } cases[] = {
      {"", "not a JSON object"},
      {"[1, 2]", "not a JSON object"},
      {"{\"op\": 1}", "\"op\" must be a string"},
      {"{}", "no \"op\""},
      {"{\"op\": \"nothing\"}", "no op 'nothing'"},
      {"{\"op\": \"set\", \"block\": 5}", "\"block\" must be a string"},
      {"{\"op\": \"set\", \"block\": \"TXCFG\", \"assignments\": [1]}",
       "an assignment must be a string"},
      {"{\"op\": \"decode\", \"registers\": {\"0\": \"x\"}}",
       "address -> byte"},
      {"{\"op\": \"decode\", \"registers\": {}}", "no value for 0x00"},
      {"{\"op\": \"outcome\", \"block\": \"TXCFG\", \"given\": {\"TXCFG\": "
       "\"zz\"}, \"after\": {}}",
       "no hex"},
      {"{\"op\": \"outcome\", \"block\": \"TXCFG\", \"given\": {\"TXCFG\": "
       "\"00\"}, \"after\": {}}",
       "takes 14 bytes"},
      {"{\"op\": \"outcome\", \"block\": \"TXCFG\", \"given\": {\"TXCFG\": "
       "\"0\"}, \"after\": {}}",
       "odd hex '0'"},
      {"{\"op\": \"outcome\", \"block\": \"TXCFG\", \"given\": {\"TXCFG\": "
       "5}, \"after\": {}}",
       "record TXCFG must be hex bytes"},
      {"{\"op\": \"outcome\", \"block\": \"TXCFG\", \"given\": [], "
       "\"after\": {}}",
       "records must be an object"},
      {"{\"op\": \"spi_clock\"}", "no \"text\""},
      {"{\"op\": \"file_commit\", \"ticket\": 99}", "no file prepared"},
      {"{\"op\": \"text\", \"kind\": \"other\"}", "no text kind"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    const json answer = call_text(c.request);
    EXPECT_FALSE(answer.at("ok").get<bool>());
    EXPECT_EQ(answer.at("exit"), 2);
    EXPECT_NE(answer.at("message").get<std::string>().find(c.says),
              std::string::npos)
        << answer.at("message");
  }
  // A null request is an empty one.
  char* answer = vrx5120_core_call(nullptr, 5, nullptr, 3);
  // The lengths 5 and 3 passed with the null pointers must not be believed, and the answer is
  // still a proper one that has to be freed. call_text cannot make this call, because a
  // std::string does not hand over a null pointer with a length.
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(json::parse(answer).at("ok"), false);
  vrx5120_core_free(answer);
  vrx5120_core_free(nullptr);
}

// A flag of 2 is accepted with a note, not refused: the answer is ok and the record keeps the 2.
// "0x09" shows that a value may be hex text, and COMMon, given as an empty object, that a field
// left out counts as 0.
TEST(CoreAbi, ConfigurationValuesRecordsAndNotes) {
  const json answer =
      call({{"op", "configuration"}, {"name", "c.json"}},
           nine_records("\"TXCFG\": {\"b7\": 2, \"b4_2\": \"0x09\"}"));
  ASSERT_TRUE(answer.at("ok").get<bool>()) << answer;
  EXPECT_EQ(answer.at("values").size(), 9u);
  EXPECT_EQ(answer.at("values").at("TXCFG").at("b4_2"), 9);
  EXPECT_EQ(answer.at("values").at("COMMon").at("b7"), 0);
  // The record's bytes as the library takes them: b7 first, b4_2 at 12.
  EXPECT_EQ(answer.at("records").at("TXCFG"), "0200000000000000000000000900");
  EXPECT_EQ(answer.at("notes"),
            json::array({"note: TXCFG.b7 is 2, not 0 or 1: flags are shifted "
                         "into place unmasked"}));
  EXPECT_EQ(answer.at("left_out"), json::array());
}

// The notes on fields write_reg sends as 0 come in a list of their own,
// after the flag notes of every record.
TEST(CoreAbi, ConfigurationLeftOutFields) {
  std::string text = nine_records("\"TXCFG\": {\"b6\": 2}");
  // The 12 characters replaced are the whole empty COMMon entry, so the rest keeps its place.
  // COMMon.b2 of 3 earns two notes, one for being neither 0 nor 1 and one for not being sent.
  // TXCFG's flag note comes first, as TXCFG does in this text.
  text.replace(text.find("\"COMMon\": {}"), 12, "\"COMMon\": {\"b2\": 3}");
  const json answer = call({{"op", "configuration"}, {"name", "c.json"}}, text);
  ASSERT_TRUE(answer.at("ok").get<bool>()) << answer;
  EXPECT_EQ(
      answer.at("notes"),
      json::parse(
          R"(["note: TXCFG.b6 is 2, not 0 or 1: flags are shifted into place unmasked",
                            "note: COMMon.b2 is 3, not 0 or 1: flags are shifted into place unmasked"])"));
  EXPECT_EQ(answer.at("left_out"),
            json::array({"note: COMMon.b2 is not sent by write_reg (bit 2 of "
                         "register 0x00 goes out as 0); use `set COMMon` for "
                         "it"}));
}

// Data is bytes: NULs and bytes that are no UTF-8 come back escaped in a
// valid answer, at the line they are on.
TEST(CoreAbi, ConfigurationBytesThatNoJsonHolds) {
  const struct {
    std::string data;
    int line;
    const char* says;
  } cases[] = {
      {nine_records("\"TXCFG\": {}") + std::string("\0{}", 3), 12,
       "c.json:12: not valid JSON: more after the end of the document"},
      {std::string("{\n\"T\xff\": {}}"), 2, "last read: '\"T\\xff'"},
      {std::string("{\n\"TXCFG\": {\"b\0\": 1}}", 20), 2,
       "control character U+0000 (NUL) must be escaped"},
      {std::string("{\"a\":\n\"\xc3\"}"), 2, "not valid JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const json answer =
        call({{"op", "configuration"}, {"name", "c.json"}}, c.data);
    ASSERT_FALSE(answer.at("ok").get<bool>());
    EXPECT_EQ(answer.at("exit"), 2);
    EXPECT_EQ(answer.at("line"), c.line);
    EXPECT_EQ(answer.at("lines"), json::array({c.line}));
    EXPECT_NE(answer.at("message").get<std::string>().find(c.says),
              std::string::npos)
        << answer.at("message");
  }
}

// The range told is that of the record's 8-bit field, not of the bits sent: 9 is accepted for b4_2
// in other tests and limited to 4 afterwards, while -1 is refused here rather than wrapped to 255.
TEST(CoreAbi, ConfigurationFaultsNameTheirField) {
  const json answer = call({{"op", "configuration"}, {"name", "c.json"}},
                           nine_records("\"TXCFG\": {\"b4_2\": -1}"));
  EXPECT_EQ(answer.at("field"), "TXCFG.b4_2");
  EXPECT_EQ(answer.at("line"), 2);
  EXPECT_EQ(answer.at("message"),
            "c.json:2: TXCFG: b4_2 -1 does not fit the field: 0..255 (8 bits)");
  // A mapping made into JSON has no lines to tell.
  const json mapping =
      call({{"op", "configuration"}, {"name", "<mapping>"}, {"mapping", true}},
           nine_records("\"TXCFG\": {\"b4_2\": -1}"));
  EXPECT_EQ(mapping.at("message"),
            "<mapping>: TXCFG: b4_2 -1 does not fit the field: 0..255 (8 "
            "bits)");
  EXPECT_TRUE(mapping.at("line").is_null());
  EXPECT_EQ(mapping.at("field"), "TXCFG.b4_2");
  // With only TXCFG present, COMMon is the missing record that names the fault. A missing record
  // stands on no line, hence the null and the empty list.
  const json missing =
      call({{"op", "configuration"}, {"name", "c.json"}}, "{\"TXCFG\": {}}");
  EXPECT_EQ(missing.at("field"), "COMMon");
  EXPECT_TRUE(missing.at("line").is_null());
  EXPECT_EQ(missing.at("lines"), json::array());
}

// Every fault is told, a line each in the file's order: its lines are all
// of theirs, its line and field the first's; a mapping's lines lose their
// numbers each.
TEST(CoreAbi, ConfigurationTellsEveryFault) {
  std::string text = nine_records("\"TXCFG\": {\"b4_2\": 900}");
  text.replace(text.find("\"PHINCO\": {}"), 12,
               "\"PHINCO\": {\"b15_0\": 18446744073709551615, \"b1\": 2}");
  text.replace(text.find("\"DAC_B_AUX\": {}"), 15, "\"FOO\": {}");
  const struct {
    bool mapping;
    const char* message;
    json line;
    json lines;
  } cases[] = {
      {false,
       "c.json:2: TXCFG: b4_2 900 does not fit the field: 0..255 (8 bits)\n"
       "c.json:6: PHINCO: b15_0 18446744073709551615 does not fit the field: "
       "0..65535 (16 bits)\n"
       "c.json:6: PHINCO: unknown field 'b1' (fields: b15_0)\n"
       "c.json:10: unknown record 'FOO' (records: COMMon TXCFG PLLCFG FREQNCO "
       "PHINCO DAC_A_CFG DAC_B_CFG DAC_A_AUX DAC_B_AUX)\n"
       "c.json: no DAC_B_AUX record; write_reg writes all nine: COMMon TXCFG "
       "PLLCFG FREQNCO PHINCO DAC_A_CFG DAC_B_CFG DAC_A_AUX DAC_B_AUX",
       2, json::array({2, 6, 6, 10})},
      {true,
       "c.json: TXCFG: b4_2 900 does not fit the field: 0..255 (8 bits)\n"
       "c.json: PHINCO: b15_0 18446744073709551615 does not fit the field: "
       "0..65535 (16 bits)\n"
       "c.json: PHINCO: unknown field 'b1' (fields: b15_0)\n"
       "c.json: unknown record 'FOO' (records: COMMon TXCFG PLLCFG FREQNCO "
       "PHINCO DAC_A_CFG DAC_B_CFG DAC_A_AUX DAC_B_AUX)\n"
       "c.json: no DAC_B_AUX record; write_reg writes all nine: COMMon TXCFG "
       "PLLCFG FREQNCO PHINCO DAC_A_CFG DAC_B_CFG DAC_A_AUX DAC_B_AUX",
       nullptr, json::array()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mapping);
    const json answer = call(
        {{"op", "configuration"}, {"name", "c.json"}, {"mapping", c.mapping}},
        text);
    ASSERT_FALSE(answer.at("ok").get<bool>());
    EXPECT_EQ(answer.at("exit"), 2);
    EXPECT_EQ(answer.at("message"), c.message);
    EXPECT_EQ(answer.at("line"), c.line);
    EXPECT_EQ(answer.at("lines"), c.lines);
    EXPECT_EQ(answer.at("field"), "TXCFG.b4_2");
  }
}

TEST(CoreAbi, TableRowsWarningsAndExpectedRegisters) {
  const json answer = call({{"op", "table"}, {"name", "t.csv"}},
                           "command,data\n0x01,0xb3\n0x81,1\n0x21,2\n0x01,4\n");
  ASSERT_TRUE(answer.at("ok").get<bool>()) << answer;
  EXPECT_EQ(answer.at("rows"),
            json::parse("[[2,1,179],[3,129,1],[4,33,2],[5,1,4]]"));
  EXPECT_EQ(answer.at("warnings").size(), 2u);
  // 0x81 reads; 0x21 writes register 1 whatever its length code says; the
  // last write wins.
  EXPECT_EQ(answer.at("expected"), json::parse("[[1,4,5]]"));
}

TEST(CoreAbi, TableFaultsListTheirLines) {
  const json answer = call({{"op", "table"}, {"name", "t.csv"}},
                           std::string("1,2\n1,x\n\0,1\n1,256\n", 18));
  ASSERT_FALSE(answer.at("ok").get<bool>());
  EXPECT_EQ(answer.at("lines"), json::parse("[2,3,4]"));
  // Three lines are at fault and none is picked out: line is null here, where a configuration
  // tells the first.
  EXPECT_TRUE(answer.at("line").is_null());
  const std::string message = answer.at("message");
  EXPECT_NE(message.find("t.csv:3: command byte '\\0' is not a number"),
            std::string::npos)
      << message;
  EXPECT_EQ(message.substr(message.size() - 17), "\nnothing was sent");
}

// A first line that is no row says what a header is only where it has
// words, as a header would; empty cells after the last are no fields.
TEST(CoreAbi, TableFirstLineNamesTheHeaderWhereItHasWords) {
  // hint says whether the message must explain what a header is. "comand" and "O1" pass for words
  // and get the explanation; numbers in both cells, a lone NUL, a no-break space (\xc2\xa0) or
  // 0xzz, which begins like a hex number, must not.
  const struct {
    std::string text;
    const char* says;
    bool hint;
  } cases[] = {
      {"comand,data,7\n", "t.csv:1: extra field '7'", true},
      {"comand,0x12\n", "t.csv:1: command byte 'comand' is not a number", true},
      {"O1,B3\n", "t.csv:1: data byte 'B3' is not a number", true},
      {"0x01,0xb3;7\n", "t.csv:1: extra field '7'", false},
      {std::string("\0,1\n", 4), "t.csv:1: command byte '\\0'", false},
      {"\xc2\xa0,1\n", "t.csv:1: command byte '", false},
      {"0x01,0xzz\n", "t.csv:1: data byte '0xzz' is not a number", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const json answer = call({{"op", "table"}, {"name", "t.csv"}}, c.text);
    ASSERT_FALSE(answer.at("ok").get<bool>());
    const std::string message = answer.at("message");
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    EXPECT_EQ(
        message.find("a header line holds words only") != std::string::npos,
        c.hint)
        << message;
  }
  for (const char* text : {"0x01,0xb3,\n", "0x01,0xb3,,\n", "0x01,0xb3;\n"}) {
    const json answer = call({{"op", "table"}, {"name", "t.csv"}}, text);
    ASSERT_TRUE(answer.at("ok").get<bool>()) << answer;
    EXPECT_EQ(answer.at("rows"), json::parse("[[1,1,179]]")) << text;
  }
}

TEST(CoreAbi, TableRowsGivenAsCells) {
  // An empty errors marks a case that must succeed, and only then is want_rows looked at. Cells
  // come without file lines, so a row's place, counted from 1, is told instead: the second row
  // comes back as [2,2,3]. A cell may be a number or a text with blanks around it, but true and
  // 1.5 are refused, not turned into 1.
  const struct {
    json rows;
    json want_rows;
    std::vector<std::string> errors;
  } cases[] = {
      {json::parse("[[1, \" 0x80 \"], [\"2\", 3]]"),
       json::parse("[[1,1,128],[2,2,3]]"),
       {}},
      {json::parse("[[1], [1, 256], [-1, 0], [true, 1], [1.5, 1]]"),
       json(),
       {"rows:1: 1 fields (a row is: command byte, data byte)",
        "rows:2: data byte 256 is above 255",
        "rows:3: command byte -1 is below 0",
        "rows:4: command byte true is not a number",
        "rows:5: command byte 1.5 is not a number"}},
  };
  for (const auto& c : cases) {
    const json answer = call({{"op", "table_rows"}, {"rows", c.rows}});
    if (c.errors.empty()) {
      ASSERT_TRUE(answer.at("ok").get<bool>()) << answer;
      EXPECT_EQ(answer.at("rows"), c.want_rows);
      continue;
    }
    ASSERT_FALSE(answer.at("ok").get<bool>());
    EXPECT_EQ(answer.at("lines"), json::parse("[1,2,3,4,5]"));
    for (const std::string& error : c.errors)
      EXPECT_NE(answer.at("message").get<std::string>().find(error),
                std::string::npos)
          << error << " in " << answer.at("message");
  }
}

// Numbers of any length: above or below the field, never "not a number".
TEST(CoreAbi, NumbersOfAnyLength) {
  // 5000 nines overflow the built-in integer types, so a number this long has to be judged by its
  // text. The message shows only its start and its length.
  const std::string digits(5000, '9');
  // The same fault is worded in two ways: a text is told to be above or below the range, a value
  // not to fit the field, led by where when that is given. txcfg and B4_2 come back as TXCFG and
  // b4_2, so names are matched without regard to case.
  const struct {
    json request;
    const char* says;  // nullptr: accepted
  } cases[] = {
      {{{"op", "number"}, {"text", "0x1F"}}, nullptr},
      {{{"op", "number"},
        {"text", "TXCFG"},
        {"block", "TXCFG"},
        {"field", "b4_2"}},
       "set TXCFG: b4_2 value 'TXCFG' is not a number (decimal, or hex with "
       "0x)"},
      {{{"op", "number"},
        {"text", digits},
        {"block", "txcfg"},
        {"field", "B4_2"}},
       "set TXCFG: b4_2 9999999999999999999999999999999999999999... (5000 "
       "bytes) is above 255: the field takes 0..255 (8 bits)"},
      {{{"op", "number"},
        {"text", "-" + digits},
        {"block", "FREQNCO"},
        {"field", "frequency"}},
       "is below -2147483648"},
      {{{"op", "number"},
        {"value", 256},
        {"block", "TXCFG"},
        {"field", "b4_2"},
        {"where", "c.json:3: TXCFG"}},
       "c.json:3: TXCFG: b4_2 256 does not fit the field: 0..255 (8 bits)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request.dump().substr(0, 80));
    const json answer = call(c.request);
    if (c.says == nullptr) {
      EXPECT_EQ(answer.at("value"), 31);
      continue;
    }
    ASSERT_FALSE(answer.at("ok").get<bool>());
    EXPECT_NE(answer.at("message").get<std::string>().find(c.says),
              std::string::npos)
        << answer.at("message");
    EXPECT_NE(answer.at("field"), nullptr);
  }
  // Without a field there is no range to break: the answer says that the text is a number, and
  // gives null for a value too large to hold.
  const json beyond = call({{"op", "number"}, {"text", digits}});
  EXPECT_TRUE(beyond.at("value").is_null());
  EXPECT_EQ(beyond.at("number_text"), true);
}

TEST(CoreAbi, SetAndItsOutcome) {
  const json set = call({{"op", "set"},
                         {"block", "txcfg"},
                         {"assignments", {"b4_2=9", "b7=2", "b1_0=255"}}});
  ASSERT_TRUE(set.at("ok").get<bool>()) << set;
  EXPECT_EQ(set.at("block"), "TXCFG");
  // As the library leaves it: b4_2 limited to 4 and written back.
  json after = set.at("records");
  std::string txcfg = after.at("TXCFG");
  // Two hex digits make a byte, so b4_2 at byte 12 starts at digit 24. The test plays the
  // library's part here, and outcome has to see the limiting as a difference between given and
  // after.
  txcfg.replace(24, 2, "04");
  after["TXCFG"] = txcfg;
  const json outcome = call({{"op", "outcome"},
                             {"block", "TXCFG"},
                             {"given", set.at("records")},
                             {"after", after}});
  ASSERT_TRUE(outcome.at("ok").get<bool>()) << outcome;
  EXPECT_EQ(outcome.at("limited"),
            json::parse(R"([{"field":"b4_2","given":9,"sent":4,
                            "text":"b4_2: 9 was limited to 4"}])"));
  // Packed as the library packs it: b7 of 2 drops its bit, b1_0 of 255
  // keeps its two.
  EXPECT_EQ(outcome.at("transfers"), json::parse("[[1, 19]]"));
  // Register 1 gets (4 << 2) + 3 = 19, while b7's 2 << 7 is 0x100 and falls outside the byte. b4_2
  // is not among the dropped, as the limited 4 was written back into its record; b7 and b1_0 still
  // read 2 and 255 there.
  EXPECT_EQ(outcome.at("dropped"),
            json::parse(R"([{"field":"b7","given":2,"sent":0},
                            {"field":"b1_0","given":255,"sent":3}])"));
  EXPECT_EQ(outcome.at("notes").size(), 2u);

  // The same given as [name, value] pairs.
  const json pairs =
      call({{"op", "set"},
            {"block", "TXCFG"},
            {"fields",
             json::parse(R"([["b4_2", 9], ["b7", 2], ["b1_0", "255"]])")}});
  EXPECT_EQ(pairs.at("records"), set.at("records"));
  // true is taken as 1 for a flag, though a table cell refuses it.
  EXPECT_EQ(call({{"op", "set"},
                  {"block", "TXCFG"},
                  {"fields", json::parse(R"([["b7", true]])")}})
                .at("values")
                .at("b7"),
            1);

  const json refused =
      call({{"op", "set"}, {"block", "TXCFG"}, {"assignments", {"b9=1"}}});
  EXPECT_EQ(refused.at("block"), "TXCFG");
  EXPECT_EQ(refused.at("field"), "b9");
  EXPECT_EQ(call({{"op", "set"}, {"block", "TXCFG"}}).at("message"),
            "set TXCFG: no field given (fields: b7 b6 b5 b4_2 b1_0); --zero "
            "sends every field as 0");
}

// write_reg's outcome tells what each run's wide values set, qualified by
// record, packed as write_reg packs the run (it does not send COMMon.b2).
TEST(CoreAbi, WriteRegOutcomeTellsEachRunsSpill) {
  // Each case fills one record of an otherwise empty configuration. For TXCFG, 3 << 6 is 0xC0: bit
  // 6 is b6's own, bit 7 lands in b7, whose record still says 0, so sent_as lists b7 too while
  // dropped holds only the field that was too wide. For COMMon, 2 << 7 is 0x100, beyond the byte,
  // and disturbs no other field. The upper bit of DAC_B_AUX.b15 likewise leaves the 16 bits, and
  // b9_0 of 5 fits, so it is not told. PHINCO's 65535 is the largest value 16 bits hold.
  const struct {
    const char* record;
    const char* fields;
    const char* notes;
    const char* sent_as;
    const char* dropped;
  } cases[] = {
      {"COMMon", R"({"b7": 2})",
       R"(["COMMon.b7: 2 does not fit its 1 bit: 0 was sent in it"])",
       R"([{"field": "COMMon.b7", "given": 2, "used": 0}])",
       R"([{"field": "COMMon.b7", "given": 2, "sent": 0}])"},
      {"TXCFG", R"({"b6": 3})",
       R"(["TXCFG.b6: 3 does not fit its 1 bit: 1 was sent in it, and b7 went out as 1"])",
       R"([{"field": "TXCFG.b7", "given": 0, "used": 1},
           {"field": "TXCFG.b6", "given": 3, "used": 1}])",
       R"([{"field": "TXCFG.b6", "given": 3, "sent": 1}])"},
      {"DAC_B_AUX", R"({"b15": 3, "b9_0": 5})",
       R"(["DAC_B_AUX.b15: 3 does not fit its 1 bit: 1 was sent in it"])",
       R"([{"field": "DAC_B_AUX.b15", "given": 3, "used": 1}])",
       R"([{"field": "DAC_B_AUX.b15", "given": 3, "sent": 1}])"},
      // Not sent by write_reg: nothing went out in its bit.
      {"COMMon", R"({"b2": 3})", "[]", "[]", "[]"},
      {"PHINCO", R"({"b15_0": 65535})", "[]", "[]", "[]"},
  };
  for (const auto& c : cases) {
    // All nine records must be there, or the configuration is refused before an outcome can be
    // asked for.
    json configuration = json::object();
    for (const std::string_view record :
         {"COMMon", "TXCFG", "PLLCFG", "FREQNCO", "PHINCO", "DAC_A_CFG",
          "DAC_B_CFG", "DAC_A_AUX", "DAC_B_AUX"})
      configuration[std::string(record)] = json::object();
    configuration[c.record] = json::parse(c.fields);
    const json read = call({{"op", "configuration"}}, configuration.dump());
    ASSERT_TRUE(read.at("ok").get<bool>()) << read;
    // None of these values is limited: the library leaves the records.
    const json outcome = call({{"op", "outcome"},
                               {"block", "write_reg"},
                               {"given", read.at("records")},
                               {"after", read.at("records")}});
    ASSERT_TRUE(outcome.at("ok").get<bool>()) << outcome;
    EXPECT_EQ(outcome.at("notes"), json::parse(c.notes)) << c.fields;
    EXPECT_EQ(outcome.at("sent_as"), json::parse(c.sent_as)) << c.fields;
    EXPECT_EQ(outcome.at("dropped"), json::parse(c.dropped)) << c.fields;
    // A value cut by its bits is not a limited one, so this list stays empty even where dropped is
    // not.
    EXPECT_EQ(outcome.at("limited"), json::array()) << c.fields;
  }
}

TEST(CoreAbi, DecodeTargetAndSavedTable) {
  // 0xb3 is 1011 0011 in binary: bits 4 to 2 are 100, so b4_2 is 4.
  const json decoded =
      call({{"op", "decode"}, {"block", "TXCFG"}, {"values", {0xb3}}});
  EXPECT_EQ(decoded.at("runs").at(0).at("fields").at("b4_2"), 4);
  EXPECT_EQ(decoded.at("runs").at(0).at("text").get<std::string>().substr(0, 4),
            "0x01");
  EXPECT_EQ(call({{"op", "target"}, {"text", "0x1f"}}).at("registers"),
            json::array({0x1f}));
  EXPECT_EQ(call({{"op", "target"}, {"text", "0x20"}}).at("message"),
            "register address 0x20 is above 0x1f");
  EXPECT_EQ(
      call({{"op", "target"}, {"text", "DAC_Current"}}).at("group").size(), 6u);
  json registers = json::object();
  for (int address = 0; address < 32; ++address)
    registers[std::to_string(address)] = address;
  const std::string text = call({{"op", "saved_table"},
                                 {"registers", registers},
                                 {"adapter", "A@0x1"},
                                 {"when", "2027-01-04T01:40:29Z"}})
                               .at("text");
  EXPECT_EQ(text.substr(0, 45),
            "# vrx5120 save, 2027-01-04T01:40:29Z, adapter");
  EXPECT_NE(text.find("\ncommand,data\n0x00,0x00  # COMMon\n"),
            std::string::npos)
      << text;
  // The saved text is read back by the table op, so its comment lines and the # COMMon after a row
  // must be legal there. 26 of the 32 registers given become rows.
  const json table = call({{"op", "table"}}, text);
  EXPECT_EQ(table.at("rows").size(), 26u);
}

// The register page: every register given a row, the written bytes that
// do not read back counted and marked; addresses beyond the chip's refused.
TEST(CoreAbi, RegisterPage) {
  // Register 23 is 0x17 and reads 0x5a as written; register 1 reads 0xa3 where 0xb3 was written,
  // so one differs. Register 0 was only read, and gets its row without counting as different.
  const json page = call({{"op", "html"},
                          {"kind", "verify"},
                          {"source", "t.csv"},
                          {"read", {{"0", 0}, {"1", 0xa3}, {"23", 0x5a}}},
                          {"written", {{"1", 0xb3}, {"23", 0x5a}}}});
  ASSERT_TRUE(page.at("ok").get<bool>()) << page.dump();
  EXPECT_EQ(page.at("differing"), 1);
  const std::string text = page.at("text");
  for (const char* row :
       {"<tr id=\"r0x00\">", "<tr id=\"r0x01\" class=\"differs\">",
        "<tr id=\"r0x17\">"})
    EXPECT_NE(text.find(row), std::string::npos) << row;
  // In turn: a kind that is not known, address 32 just past 0x1f, a byte just past 255, and a list
  // where an object keyed by address is needed.
  for (const json& bad :
       {json{{"op", "html"}, {"kind", "look"}},
        json{{"op", "html"}, {"kind", "read"}, {"read", {{"32", 1}}}},
        json{{"op", "html"}, {"kind", "read"}, {"read", {{"1", 256}}}},
        json{{"op", "html"}, {"kind", "read"}, {"written", json::array()}}})
    EXPECT_EQ(call(bad).at("exit"), 2) << bad.dump();
}

TEST(CoreAbi, ChoicesAndTexts) {
  // In the raw string \\x01 is JSON for a backslash followed by x01, so the third name is already
  // the escaped form, and the choice matches it as such.
  const json adapters = json::parse(
      R"([{"name": "VRX5120 Sim A", "location": 257, "bus_path": "1-1"},
          {"name": "VRX5120 Sim B", "location": 258, "bus_path": "1-1"},
          {"name": "odd\\x01name", "location": 3}])");
  EXPECT_EQ(call({{"op", "device_choice"},
                  {"choice", "odd\\x01name"},
                  {"adapters", adapters}})
                .at("index"),
            2);
  // Exit 2 tells of a malformed choice, 6 of a well-formed one that finds no adapter: # has no
  // number, #7 is beyond the three listed, and an empty list has nothing to take.
  EXPECT_EQ(call({{"op", "device_choice"}, {"choice", "#"}}).at("exit"), 2);
  EXPECT_EQ(
      call({{"op", "device_choice"}, {"choice", "#7"}, {"adapters", adapters}})
          .at("exit"),
      6);
  EXPECT_EQ(
      call({{"op", "device_choice"}, {"adapters", json::array()}}).at("exit"),
      6);
  // Named as --device takes them; a high-speed entry's channel is its own,
  // another's the letter after its name's last blank.
  const json named = call(
      {{"op", "adapter_names"},
       {"adapters",
        json::parse(R"([{"name": "VRX5120 Sim B", "location": 258, "index": 4},
                        {"name": "FT4232H", "location": 17, "high_speed": true,
                         "channel": "C", "device_type": 2},
                        {"name": "Dual", "location": 18, "high_speed": true,
                         "channel": "A", "device_type": 1}])")}});
  // The location goes out in hex, 258 as 0x102. The Sim B entry gives no channel, so the B after
  // its last blank serves, and without a device_type it gets null.
  EXPECT_EQ(named.at("adapters"), json::parse(R"([
      {"device": "VRX5120 Sim B@0x102", "channel": "B", "device_type": null},
      {"device": "FT4232H@0x11", "channel": "C", "device_type": "FT4232H"},
      {"device": "Dual@0x12", "channel": "A", "device_type": "FT2232H"}])"));
  // An entry's own index is shown where it has one, here 4; the others are numbered by their place
  // in the list from 0, so the second is #1.
  EXPECT_EQ(named.at("lines"),
            "  #4  VRX5120 Sim B@0x102\n  #1  FT4232H@0x11\n  #2  Dual@0x12\n");
  const json clock = call({{"op", "spi_clock"}, {"text", "1M"}});
  EXPECT_EQ(clock.at("divisor"), 5);
  EXPECT_EQ(clock.at("hz"), 1000000);
  EXPECT_EQ(call({{"op", "spi_clock"}, {"hz", 91}}).at("exit"), 2);
  // Above 32 bits of Hz, as a number or as text: the limit is said.
  for (const json& asked : {json(5000000000u), json("5000M")})
    EXPECT_NE(
        call({{"op", "spi_clock"}, {asked.is_string() ? "text" : "hz", asked}})
            .at("message")
            .get<std::string>()
            .find(": above 4294967295 Hz, the highest clock request"),
        std::string::npos)
        << asked;
  // The backslash is escaped too, as \x5c, so a backslash in the result starts an escape and the
  // bytes can be got back.
  EXPECT_EQ(call({{"op", "text"}, {"kind", "escaped_name"}}, "a\\b\x01\xff")
                .at("text"),
            "a\\x5cb\\x01\\xff");
  // The result is told in hex, as a lone 0xff cannot stand in UTF-8 text: a, 0x00 and 0xff give
  // 6100ff.
  EXPECT_EQ(call({{"op", "text"}, {"kind", "unescaped_name"}}, "a\\x00\\xff")
                .at("hex"),
            "6100ff");
  EXPECT_EQ(
      call({{"op", "text"}, {"kind", "printable"}, {"max_length", 3}}, "abcdef")
          .at("text"),
      "abc... (6 bytes)");
}

// A text that is no UTF-8 (a file name is any bytes on Linux) goes as
// {"bytes": HEX}: taken as exactly those bytes, shown escaped.
TEST(CoreAbi, TextsThatAreNoUtf8GoAsBytes) {
  const json adapters = json::parse(
      R"([{"name": "B\\xe9", "location": 1}, {"name": "B\ufffd", "location": 2}])");
  // The hex spells plain text with one odd byte: 62373de9 is b7= and 0xe9, 62e9 is b and 0xe9,
  // 31e9 is 1 and 0xe9. 307831 is just 0x1, so valid UTF-8 may go this way too and still reads as
  // a number. field picks the key of the answer to compare, as some cases succeed and others fail.
  const struct {
    json request;
    const char* field;  // of the answer
    json expected;
  } cases[] = {
      {{{"op", "device_choice"},
        {"choice", {{"bytes", "42e9"}}},
        {"adapters", adapters}},
       "index",
       0},
      {{{"op", "device_choice"},
        {"choice", {{"bytes", "42e9e9"}}},
        {"adapters", adapters}},
       "message",
       "no adapter 'B\\xe9\\xe9'; FTCSPI lists:\n  #0  B\\xe9@0x1\n  #1  "
       "B\ufffd@0x2\n"},
      {{{"op", "set"},
        {"block", "TXCFG"},
        {"assignments", {{{"bytes", "62373de9"}}}}},
       "message",
       "set TXCFG: b7 value '\\xe9' is not a number (decimal, or hex with 0x)"},
      {{{"op", "set"},
        {"block", "TXCFG"},
        {"fields", {{{{"bytes", "62e9"}}, 1}}}},
       "message",
       "set TXCFG: unknown field 'b\\xe9' (fields: b7 b6 b5 b4_2 b1_0)"},
      {{{"op", "spi_clock"}, {"text", {{"bytes", "31e9"}}}},
       "message",
       "--spi-clock 1\\xe9: expected a clock in Hz above 0 (1000000, 500k, "
       "1M)"},
      {{{"op", "table_rows"}, {"rows", {{{{"bytes", "307831"}}, "2"}}}},
       "rows",
       json::parse("[[1, 1, 2]]")},
      // Not two hex digits a byte, or more than the bytes: no text.
      {{{"op", "spi_clock"}, {"text", {{"bytes", "31e"}}}},
       "message",
       "vrx5120 core: bad request: \"text\" must be a string"},
      {{{"op", "spi_clock"}, {"text", {{"bytes", "zz"}}}},
       "message",
       "vrx5120 core: bad request: \"text\" must be a string"},
      {{{"op", "spi_clock"}, {"text", {{"bytes", "31"}, {"more", 1}}}},
       "message",
       "vrx5120 core: bad request: \"text\" must be a string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request.dump());
    const json answer = call(c.request);
    ASSERT_TRUE(answer.contains(c.field)) << answer;
    EXPECT_EQ(answer.at(c.field), c.expected);
  }
}

// A file replaced through files/: refused before anything else, written
// whole at the commit, left alone when abandoned.
TEST(CoreAbi, FilesPreparedThenCommittedOrAbandoned) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("vrx5120-core-files-" +
       std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // The seed may come up again in a later run, so whatever an interrupted run left in the folder
  // is removed before it is made anew.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "t.csv").string();

  // The path goes as data, not in the request, so it may hold any bytes. A folder is refused at
  // prepare, before there is anything to commit.
  const json folder = call({{"op", "file_prepare"}}, dir.string());
  EXPECT_EQ(folder.at("exit"), 2);
  EXPECT_EQ(folder.at("message"), "it is a folder");

  // reserve asks for 100 bytes but the commit brings 3: the file must end up with exactly those 3,
  // the NUL included.
  const json prepared = call({{"op", "file_prepare"}, {"reserve", 100}}, path);
  ASSERT_TRUE(prepared.at("ok").get<bool>()) << prepared;
  EXPECT_EQ(prepared.at("descriptor"), -1);
  ASSERT_TRUE(call({{"op", "file_commit"}, {"ticket", prepared.at("ticket")}},
                   std::string("a\0b", 3))
                  .at("ok")
                  .get<bool>());
  // Room for 8 bytes lets a file longer than 3 show itself, and if the file cannot be opened the
  // x's stay and fail the comparison.
  std::string written(8, 'x');
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    written.resize(std::fread(written.data(), 1, written.size(), file));
    std::fclose(file);
  }
  EXPECT_EQ(written, std::string("a\0b", 3));
  // Each ticket once.
  EXPECT_EQ(
      call({{"op", "file_commit"}, {"ticket", prepared.at("ticket")}}).at("ok"),
      false);

#ifndef _WIN32
  // The run's own files refused by their bytes, whatever bytes they are;
  // a name that only shows the same is another file (Linux: a file name is
  // any bytes).
  if (std::FILE* file = std::fopen((dir / "t\xe9.so").c_str(), "wb"))
    std::fclose(file);
  const std::string own = (dir / "t\xe9.so").string();
  std::string own_hex;
  for (const char c : own) {
    char digits[3];
    // Where char is signed, 0xe9 without the cast would print as ffffffe9 and be cut to ff; digits
    // has room for two digits and the closing NUL.
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
    own_hex += digits;
  }
  // Both cases prepare the same file, own; only the path to refuse differs. The first must go as
  // hex, since call() cannot dump a name that is not UTF-8. The second has U+FFFD in place of the
  // byte 0xe9, so it names another file and must not stop the write.
  const struct {
    json path;
    bool refused;
  } others[] = {
      {{{"bytes", own_hex}}, true},
      {(dir / "t\ufffd.so").string(), false},
  };
  for (const auto& other : others) {
    SCOPED_TRACE(other.path.dump());
    const json answer = call(
        {{"op", "file_prepare"},
         {"refuse", {{{"path", other.path}, {"what", "the FTCSPI library"}}}}},
        own);
    if (other.refused) {
      EXPECT_EQ(answer.at("message"), "it is the FTCSPI library of this run");
    } else {
      ASSERT_TRUE(answer.at("ok").get<bool>()) << answer;
      call({{"op", "file_abandon"}, {"ticket", answer.at("ticket")}});
    }
  }
  // Removed so that t.csv is the one file left to count below.
  std::filesystem::remove(own);
#endif

  const json again = call({{"op", "file_prepare"}}, path);
  ASSERT_TRUE(call({{"op", "file_abandon"}, {"ticket", again.at("ticket")}})
                  .at("ok")
                  .get<bool>());
  // The count would be 2 if the abandoned file stayed behind, and 0 if t.csv had been taken away
  // with it.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator(dir))
    ++files;
  EXPECT_EQ(files, 1u);  // no new file left beside it
  std::filesystem::remove_all(dir);
}

}  // namespace
