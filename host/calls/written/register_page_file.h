#pragma once
// --html FILE of read, apply --verify and write: the registers read back
// (and what was written) as an HTML page, through a WrittenFile.
#include <cstddef>
#include <string>

#include "calls/session.h"
#include "calls/written/written_file.h"
#include "core/core_pages.h"

namespace vrxtool {

// Room taken for a page before the first transfer: more than one of every
// register with every difference marked needs.
inline constexpr std::size_t kRegisterPageRoom = 256 * 1024;

// What the file is called in messages.
inline constexpr const char* kRegisterPage = "register page";

// Fills in the adapter and the time and writes the page; says so on
// session.out when told (not among read's JSON). done: for the message when
// the file cannot be written.
void write_register_page(Session& session, WrittenFile& file, RegisterPage page,
                         const std::string& done, bool say = true);

}  // namespace vrxtool
