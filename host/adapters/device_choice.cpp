/*
 * Leaves the choice of an adapter to the core's "device_choice" operation: the text alone is only
 * checked, while the text with the adapter list is answered by an index and perhaps a note.
 */
#include "adapters/device_choice.h"

#include "core/core_client.h"
#include "core/core_text.h"

namespace vrxtool {

DeviceChoice parse_device_choice(const std::string& text) {
  // The answer is dropped; the call is made for the error a bad text throws.
  core_call({{"op", "device_choice"}, {"choice", text}});
  return {text};
}

ListedAdapter choose_adapter(const std::vector<ListedAdapter>& adapters,
                             const std::optional<DeviceChoice>& choice,
                             const FtcspiDevices& ftcspi, std::string* note) {
  if (adapters.empty()) throw no_adapter_found(ftcspi);
  const CoreJson listed = adapters_json(adapters);
  const CoreJson answer =
      core_call({{"op", "device_choice"},
                 {"choice", choice ? CoreJson(choice->text) : CoreJson()},
                 {"adapters", listed}});
  if (note != nullptr && !answer.at("note").is_null())
    *note = answer.at("note").get<std::string>();
  // The index refers to the list sent above, made from this same vector; at() throws if it does
  // not fit.
  return adapters.at(answer.at("index").get<std::size_t>());
}

}  // namespace vrxtool
