/*
 * Turns one JSON request into one JSON answer: the request's "op" is looked up in a table, its
 * function run, and the fields it returns are put behind "ok". The argument readers are shared
 * with the op functions and report a bad request by throwing CoreError. answer_request catches
 * that and makes it the failure answer, so an op needs no error handling of its own.
 */
#include "abi/dispatch.h"

#include <new>

#include "coreabi/text_bytes.h"
#include "text/core_error.h"
#include "text/printable.h"

namespace vrxcore {

namespace {

// An op can be reached only through its entry here; names must match exactly, case included.
constexpr OpEntry kOps[] = {
    {"configuration", op_configuration},
    {"table", op_table},
    {"table_rows", op_table_rows},
    {"set", op_set},
    {"blocks", op_blocks},
    {"number", op_number},
    {"html", op_html},
    {"outcome", op_outcome},
    {"decode", op_decode},
    {"target", op_target},
    {"saved_table", op_saved_table},
    {"adapter_names", op_adapter_names},
    {"device_choice", op_device_choice},
    {"spi_clock", op_spi_clock},
    {"text", op_text},
    {"file_prepare", op_file_prepare},
    {"file_commit", op_file_commit},
    {"file_abandon", op_file_abandon},
};

// Each key is present in every failure, with null where the error has no line, field or block.
Json failure(const CoreError& error) {
  const auto or_null = [](const auto& value) {
    return value ? Json(*value) : Json(nullptr);
  };
  return {{"ok", false},
          {"exit", static_cast<int>(error.status())},
          {"message", error.message()},
          {"lines", error.lines},
          {"line", or_null(error.line)},
          {"field", or_null(error.field)},
          {"block", or_null(error.block)}};
}

CoreError bad_request(const std::string& why) {
  return bad_input("vrx5120 core: bad request: " + why);
}

}  // namespace

// The reference points into `request` and lives no longer than it. A key holding null counts as
// present.
const Json& argument(const Json& request, const char* key) {
  const auto found = request.find(key);
  if (found == request.end())
    throw bad_request(std::string("no \"") + key + "\"");
  return *found;
}

std::string text_argument(const Json& request, const char* key) {
  std::optional<std::string> text = vrxcoreabi::text_of(argument(request, key));
  if (!text) throw bad_request(std::string("\"") + key + "\" must be a string");
  return std::move(*text);
}

// Only a missing key or null gives `otherwise`; any other value goes through text_argument and its
// type check.
std::string text_argument_or(const Json& request, const char* key,
                             const std::string& otherwise) {
  const auto found = request.find(key);
  if (found == request.end() || found->is_null()) return otherwise;
  return text_argument(request, key);
}

// Numbers and strings are not converted: 0 or "true" is refused.
bool flag_argument(const Json& request, const char* key) {
  const auto found = request.find(key);
  if (found == request.end() || found->is_null()) return false;
  if (!found->is_boolean())
    throw bad_request(std::string("\"") + key + "\" must be true or false");
  return found->get<bool>();
}

// `highest` is itself allowed, so a caller passing UINT32_MAX can narrow the result to 32 bits
// without loss.
std::uint64_t number_argument(const Json& request, const char* key,
                              std::uint64_t highest) {
  const Json& value = argument(request, key);
  // A non-negative number may be stored as signed or unsigned, and both pass; -1 and 1.0 do not.
  if (!value.is_number_unsigned() &&
      !(value.is_number_integer() && value.get<std::int64_t>() >= 0))
    throw bad_request(std::string("\"") + key +
                      "\" must be a whole number from 0");
  const auto number = value.get<std::uint64_t>();
  if (number > highest)
    throw bad_request(std::string("\"") + key + "\" is above " +
                      std::to_string(highest));
  return number;
}

Json answer_request(std::string_view request, std::string_view data) {
  try {
    // With exceptions off, malformed text yields a discarded value, tested next.
    const Json parsed = Json::parse(request, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
      throw bad_request("not a JSON object");
    const std::string op = text_argument(parsed, "op");
    for (const OpEntry& entry : kOps) {
      if (entry.name != op) continue;
      Json fields = entry.run(parsed, data);
      // The ordered JSON type keeps "ok" first in the answer.
      Json answer = {{"ok", true}};
      for (auto& [key, value] : fields.items()) answer[key] = std::move(value);
      return answer;
    }
    throw bad_request("no op '" + printable(op) + "'");
  } catch (const CoreError& error) {
    return failure(error);
  } catch (const std::bad_alloc&) {
    // Must stand before the std::exception handler, which would catch it too; vrx5120_core_call
    // turns it into nullptr.
    throw;
  } catch (const std::exception& error) {
    // A fault of the core's own, reported as such: never a crash.
    return failure(CoreError(kExitBadInput, std::string("vrx5120 core: ") +
                                                printable(error.what())));
  }
}

}  // namespace vrxcore
