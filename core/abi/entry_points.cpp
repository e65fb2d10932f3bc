// The C entry points: nothing thrown inside the core gets past them.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "abi/dispatch.h"
#include "abi/vrx5120_core.h"

namespace {

// A copy the caller frees with vrx5120_core_free, or nullptr.
char* answer_copy(const std::string& text) noexcept {
  auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

extern "C" {

int VRX5120_CORE_CALL vrx5120_core_abi(void) { return 1; }

const char* VRX5120_CORE_CALL vrx5120_core_version(void) {
  return VRX5120_VERSION;
}

char* VRX5120_CORE_CALL vrx5120_core_call(const char* request,
                                          size_t request_size,
                                          const unsigned char* data,
                                          size_t data_size) {
  try {
    const std::string_view request_text(request != nullptr ? request : "",
                                        request != nullptr ? request_size : 0);
    const std::string_view data_bytes(reinterpret_cast<const char*>(data),
                                      data != nullptr ? data_size : 0);
    // Every text in an answer is UTF-8 already (escaped where it came
    // from a file); a stray byte would be replaced, never thrown over.
    return answer_copy(
        vrxcore::answer_request(request_text, data_bytes)
            .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (...) {
    return answer_copy(
        "{\"ok\":false,\"exit\":70,\"message\":\"vrx5120 core: internal "
        "error\",\"lines\":[],\"line\":null,\"field\":null,\"block\":null}");
  }
}

void VRX5120_CORE_CALL vrx5120_core_free(char* answer) { std::free(answer); }

}  // extern "C"
