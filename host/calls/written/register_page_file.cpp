/*
 * Completes a register page, renders it as HTML and commits it.
 */
#include "calls/written/register_page_file.h"

#include "base/utc_time.h"
#include "core/core_text.h"

namespace vrxtool {

void write_register_page(Session& s, WrittenFile& file, RegisterPage page,
                         const std::string& done, bool say) {
  // page is the function's own copy, so the caller's page keeps its old adapter and time.
  page.adapter = s.adapter_name();
  page.when = utc_now();
  file.commit(s, register_page_html(page), done);
  if (say)
    s.out << printable_name(file.path()) << ": register page of "
          << page.read.size() << " registers written\n";
}

}  // namespace vrxtool
