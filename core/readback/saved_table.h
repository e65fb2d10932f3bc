#pragma once
// The register table `save` writes: the registers read_reg reads, one row
// each in its order, that `apply` writes back.
#include <cstdint>
#include <map>
#include <string>

namespace vrxcore {

// values: register -> value, for every register of read_reg's list.
// adapter: already escaped, on one line; when: "2027-01-04T01:40:29Z".
std::string saved_table(const std::map<std::uint8_t, std::uint8_t>& values,
                        const std::string& adapter, const std::string& when);

}  // namespace vrxcore
