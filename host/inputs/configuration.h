#pragma once
// A configuration file (the nine records of write_reg by field name) turned
// into the records by the core, checked whole before anything is sent.
#include <string>

#include "core/call_records.h"

namespace vrxtool {

// Throws ToolError (kExitBadInput) naming the file, line, record and field
// and showing the value as written. Notes on odd but valid values go to
// stderr.
CallRecords parse_configuration(const std::string& text,
                                const std::string& name);

}  // namespace vrxtool
