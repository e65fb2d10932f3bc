#include "core/core_client.h"

#include <memory>

#include "base/tool_error.h"
#include "coreabi/text_bytes.h"
#include "vrx5120_core.h"

namespace vrxtool {

namespace {

constexpr int kCoreAbi = 1;

// The request as JSON text, every text in it as it is.
std::string request_text(const CoreJson& request) {
  try {
    return request.dump();
  } catch (const CoreJson::type_error&) {
    // A text that is no UTF-8 (a file name or word from the command line is
    // any bytes) goes as its bytes.
    CoreJson carried = request;
    vrxcoreabi::carry_bytes(carried);
    // Keys are the ABI's own words.
    return carried.dump(-1, ' ', false, CoreJson::error_handler_t::replace);
  }
}

}  // namespace

CoreJson core_call(const CoreJson& request, std::string_view data,
                   CoreJson* failure) {
  static const bool same_abi = vrx5120_core_abi() == kCoreAbi;
  if (!same_abi)
    throw ToolError(kExitNoLibrary, "the VRX5120 core library has ABI " +
                                        std::to_string(vrx5120_core_abi()) +
                                        ", not " + std::to_string(kCoreAbi) +
                                        ": it is not the one of this vrx5120");
  const std::string text = request_text(request);
  const std::unique_ptr<char, void (*)(char*)> answer(
      vrx5120_core_call(text.data(), text.size(),
                        reinterpret_cast<const unsigned char*>(data.data()),
                        data.size()),
      vrx5120_core_free);
  if (!answer) throw std::bad_alloc();
  CoreJson parsed = CoreJson::parse(answer.get());
  if (parsed.at("ok").get<bool>()) return parsed;
  if (failure != nullptr) *failure = parsed;
  throw ToolError(static_cast<ExitStatus>(parsed.at("exit").get<int>()),
                  parsed.at("message").get<std::string>());
}

}  // namespace vrxtool
