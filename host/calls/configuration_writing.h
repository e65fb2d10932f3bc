#pragma once
// The whole configuration through write_reg, from the text of a
// configuration file.
#include <string>

#include "calls/session.h"
#include "chip/record_fields.h"

namespace vrxtool {

// The nine records, checked whole before anything is sent; name is the
// file's name in messages. Returns kExitOk or throws ToolError.
int write_configuration_text(Session& session, const std::string& text,
                             const std::string& name);
// The same from the records already read and checked.
int write_configuration(Session& session, CallRecords records,
                        const std::string& name);

}  // namespace vrxtool
