#pragma once
// The whole configuration through write_reg, from the text of a
// configuration file.
#include <string>

#include "calls/register_reads.h"
#include "calls/session.h"
#include "core/call_records.h"

namespace vrxtool {

// The nine records, checked whole before anything is sent; name is the
// file's name in messages. Returns kExitOk or throws ToolError.
int write_configuration_text(Session& session, const std::string& text,
                             const std::string& name);
// The same from the records already read and checked.
int write_configuration(Session& session, CallRecords records,
                        const std::string& name);

// What write_reg writes in each register from records: its nine runs
// limited and packed as the library packs them.
Registers full_write_registers(const CallRecords& records);

}  // namespace vrxtool
