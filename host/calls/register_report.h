#pragma once
// Registers read and shown decoded field by field: text lines for people
// or JSON for scripts.
#include <optional>
#include <string>

#include "calls/register_reads.h"
#include "calls/session.h"

namespace vrxtool {

// Throws ToolError (kExitBadInput) unless target is a register address or
// a block name.
void check_register_target(const std::string& target);

// target: a register address or a block name; none: all 26 registers. all:
// with a target, also read all 26. read: where given, gets every register
// read. Returns kExitOk or throws ToolError.
int report_registers(Session& session, const std::optional<std::string>& target,
                     bool all, bool json, Registers* read = nullptr);

}  // namespace vrxtool
