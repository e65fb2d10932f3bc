#pragma once
// The word arrays of a call record (vrxsim_call), read and written through
// bytes: the record is byte-packed, so its words may sit at any address and
// no uint32_t pointer may reach them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "sim/vrx5120_sim.h"

namespace vrxsim {

template <std::size_t N>
using Words = std::array<std::uint32_t, N>;

template <std::size_t N>
Words<N> words_at(const vrxsim_call& call, std::size_t offset) {
  Words<N> words{};
  std::memcpy(words.data(),
              reinterpret_cast<const unsigned char*>(&call) + offset,
              sizeof words);
  return words;
}

// Copies N words from `from` (nothing when it is null) into the array at
// offset.
template <std::size_t N>
void set_words_at(vrxsim_call& call, std::size_t offset,
                  const std::uint32_t* from) {
  if (from != nullptr)
    std::memcpy(reinterpret_cast<unsigned char*>(&call) + offset, from,
                N * sizeof(std::uint32_t));
}

inline constexpr std::size_t kStartWords = 4;
inline constexpr std::size_t kWaitWords = 4;
inline constexpr std::size_t kHighPinWords = 8;

inline Words<kStartWords> start_condition_of(const vrxsim_call& call) {
  return words_at<kStartWords>(call, offsetof(vrxsim_call, start_condition));
}
inline Words<kWaitWords> wait_complete_of(const vrxsim_call& call) {
  return words_at<kWaitWords>(call, offsetof(vrxsim_call, wait_complete));
}
inline Words<kHighPinWords> high_pins_of(const vrxsim_call& call) {
  return words_at<kHighPinWords>(call, offsetof(vrxsim_call, high_pins));
}

}  // namespace vrxsim
