#include "ftcspi/status_text.h"

#include <cctype>

#include "base/hex_text.h"
#include "core/core_text.h"
#include "spi/ftcspi_status.h"

namespace vrxtool {

namespace {

ftcspi_get_error_code_string_fn g_text_of = nullptr;

constexpr std::size_t kTextSize = 1024;  // room for a path in it

// Lower case, letters and digits only: "Device not found." and "device not
// found" say the same.
std::string comparable(const std::string& text) {
  std::string out;
  for (const char c : text)
    if (std::isalnum(static_cast<unsigned char>(c)))
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// FTCSPI's text for status, escaped as a name in a message is (a path in it
// is any bytes: "state file t\xe9:1: ..."); "" when it has none.
std::string ftcspi_text(std::uint32_t status) {
  if (g_text_of == nullptr) return {};
  char language[] = "EN";
  char buffer[kTextSize] = {};
  if (g_text_of(language, status, buffer, kTextSize) != 0) return {};
  buffer[kTextSize - 1] = '\0';
  return printable_name(buffer);
}

}  // namespace

void use_ftcspi_status_texts(ftcspi_get_error_code_string_fn text_of) {
  g_text_of = text_of;
}

std::string describe_ftcspi_status(std::uint32_t status) {
  std::string line = "FTCSPI status " + std::to_string(status);
  const char* name = vrx::spi::ftcspi_status_name(status);
  const std::string own = ftcspi_text(status);
  if (name == nullptr) {
    line += " (" + hex(status, 8) + "), ";
    return line + (own.empty() ? "not an FTCSPI status" : own);
  }
  line += ", " + std::string(name);
  if (!own.empty() && comparable(own) != comparable(name))
    line += " (FTCSPI: " + own + ")";
  return line;
}

}  // namespace vrxtool
