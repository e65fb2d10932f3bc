/*
 * Asks the core which blocks and fields exist and what a block call did, and turns its JSON
 * answers into C++ types. The block lists and the test register block's name come from one shared
 * "blocks" answer, while call_outcome makes a new request each time.
 */
#include "core/core_blocks.h"

#include "core/core_client.h"

namespace vrxtool {

namespace {

const CoreJson& blocks_answer() {
  // Asked at first use and then kept. If core_call throws, the static stays uninitialised and the
  // next use asks again.
  static const CoreJson answer = core_call({{"op", "blocks"}});
  return answer;
}

std::vector<BlockFields> blocks_of(const char* kind) {
  std::vector<BlockFields> blocks;
  for (const CoreJson& block : blocks_answer().at(kind))
    blocks.push_back({block.at("name").get<std::string>(),
                      block.at("fields").get<std::vector<std::string>>()});
  return blocks;
}

}  // namespace

const std::vector<BlockFields>& set_blocks() {
  static const std::vector<BlockFields> blocks = blocks_of("set");
  return blocks;
}

const std::vector<BlockFields>& write_blocks() {
  static const std::vector<BlockFields> blocks = blocks_of("write");
  return blocks;
}

const std::string& test_register_block() {
  static const std::string name =
      blocks_answer().at("test_registers").get<std::string>();
  return name;
}

std::string block_names(const std::vector<BlockFields>& blocks) {
  std::string names;
  // The separator goes before each name but the first: A and B give "A B", and an empty list gives
  // an empty string.
  for (const BlockFields& block : blocks)
    names.append(names.empty() ? "" : " ").append(block.name);
  return names;
}

CallOutcome call_outcome(const std::string& block, const CallRecords& given,
                         const CallRecords& after,
                         const std::optional<std::vector<std::uint8_t>>& sent) {
  CoreJson request = {{"op", "outcome"},
                      {"block", block},
                      {"given", records_json(given)},
                      {"after", records_json(after)}};
  // Left out of the request when there is no value, which differs from an empty list of bytes.
  if (sent) request["sent"] = *sent;
  const CoreJson answer = core_call(request);
  CallOutcome outcome;
  for (const CoreJson& l : answer.at("limited"))
    outcome.limited.push_back(
        {l.at("field").get<std::string>(), l.at("given").get<std::int64_t>(),
         l.at("sent").get<std::int64_t>(), l.at("text").get<std::string>()});
  for (const CoreJson& t : answer.at("transfers"))
    outcome.transfers.push_back(t.get<std::vector<std::uint8_t>>());
  outcome.notes = answer.at("notes").get<std::vector<std::string>>();
  for (const CoreJson& n : answer.at("sent_as"))
    outcome.sent_as.push_back({n.at("field").get<std::string>(),
                               n.at("given").get<std::int64_t>(),
                               n.at("used").get<std::uint32_t>()});
  // Registers and tuning_word may be absent, so they are tested first; at() throws on a missing
  // key. JSON keys are text, and stoul reads them as decimal: "16" becomes address 0x10.
  if (answer.contains("registers"))
    for (const auto& [address, value] : answer.at("registers").items())
      outcome.registers[static_cast<std::uint8_t>(std::stoul(address))] =
          value.get<std::uint8_t>();
  if (answer.contains("tuning_word"))
    outcome.tuning_word = answer.at("tuning_word").get<std::uint32_t>();
  return outcome;
}

}  // namespace vrxtool
