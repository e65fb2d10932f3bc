#pragma once
// A configuration file (the nine records of write_reg by field name) turned
// into the records, checked whole before anything is sent.
#include <string>
#include <vector>

#include "registers/record_fields.h"

namespace vrxcore {

struct Configuration {
  CallRecords records;
  // "note: TXCFG.b7 is 2, not 0 or 1: ...": odd but valid values.
  std::vector<std::string> notes;
  // "note: COMMon.b2 is not sent by write_reg (...)": fields given that
  // write_reg sends as 0.
  std::vector<std::string> left_out;
};

// Throws CoreError (kExitBadInput) naming the file, line, record and field
// and showing the value as written; every bad record, field and value is
// told, a line each in the file's order (a fault of the JSON itself stops
// the reading at once). Its line and field are the first fault's, its lines
// all of them.
Configuration parse_configuration(const std::string& text,
                                  const std::string& name);

}  // namespace vrxcore
