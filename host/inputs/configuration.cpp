/*
 * Has the core check the text, loads the records from its answer and then prints the answer's
 * remarks to stderr, "notes" before "left_out".
 */
#include "inputs/configuration.h"

#include <iostream>

#include "core/core_client.h"

namespace vrxtool {

CallRecords parse_configuration(const std::string& text,
                                const std::string& name) {
  const CoreJson answer =
      core_call({{"op", "configuration"}, {"name", name}}, text);
  CallRecords records;
  load_records(records, answer.at("records"));
  for (const char* list : {"notes", "left_out"})
    for (const CoreJson& note : answer.at(list))
      std::cerr << note.get<std::string>() << "\n";
  return records;
}

}  // namespace vrxtool
