#pragma once
// A record's bytes in memory order, so that a mismatch prints every byte.
#include <cstdint>
#include <cstring>
#include <vector>

namespace vrxtest {

template <typename T>
std::vector<std::uint8_t> bytes_of(const T& record) {
  std::vector<std::uint8_t> bytes(sizeof(T));
  std::memcpy(bytes.data(), &record, sizeof(T));
  return bytes;
}

}  // namespace vrxtest
