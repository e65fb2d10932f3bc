#pragma once
// A register table sent row by row through load_excel, and read back.
#include <cstddef>
#include <string>

#include "calls/register_reads.h"
#include "calls/session.h"
#include "inputs/register_table.h"

namespace vrxtool {

// Sends every row; failed rows are reported and the rest still sent.
// Returns the number of failed rows.
std::size_t send_table(Session& session, const RegisterTable& table,
                       const std::string& name);
// Reads back every register the table wrote and reports differences.
// Returns true if all match. read and written, where given, get the
// registers read back and those the table wrote, with their last value.
bool verify_table(Session& session, const RegisterTable& table,
                  Registers* read = nullptr, Registers* written = nullptr);

}  // namespace vrxtool
