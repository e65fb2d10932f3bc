#pragma once
// The ops of the C ABI: each takes the request's arguments and the data
// bytes and returns the fields of its answer, or throws CoreError.
#include <nlohmann/json.hpp>
#include <string_view>

namespace vrxcore {

using Json = nlohmann::ordered_json;
using Op = Json (*)(const Json& request, std::string_view data);

struct OpEntry {
  std::string_view name;
  Op run;
};

// The answer to one request: {"ok": true, ...} or the failure answer.
Json answer_request(std::string_view request, std::string_view data);

// The ops, by concern.
Json op_configuration(const Json& request, std::string_view data);
Json op_table(const Json& request, std::string_view data);
Json op_table_rows(const Json& request, std::string_view data);
Json op_set(const Json& request, std::string_view data);
Json op_blocks(const Json& request, std::string_view data);
Json op_number(const Json& request, std::string_view data);
Json op_html(const Json& request, std::string_view data);
Json op_outcome(const Json& request, std::string_view data);
Json op_decode(const Json& request, std::string_view data);
Json op_target(const Json& request, std::string_view data);
Json op_saved_table(const Json& request, std::string_view data);
Json op_adapter_names(const Json& request, std::string_view data);
Json op_device_choice(const Json& request, std::string_view data);
Json op_spi_clock(const Json& request, std::string_view data);
Json op_text(const Json& request, std::string_view data);
Json op_file_prepare(const Json& request, std::string_view data);
Json op_file_commit(const Json& request, std::string_view data);
Json op_file_abandon(const Json& request, std::string_view data);

// Request arguments: a missing or mistyped one is a bad request (exit 2).
const Json& argument(const Json& request, const char* key);
std::string text_argument(const Json& request, const char* key);
std::string text_argument_or(const Json& request, const char* key,
                             const std::string& otherwise);
bool flag_argument(const Json& request, const char* key);
std::uint64_t number_argument(const Json& request, const char* key,
                              std::uint64_t highest);

}  // namespace vrxcore
