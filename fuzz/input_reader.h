#pragma once
// Reads a fuzz input front to back; past its end every byte reads as 0, so
// every input, however short, is a complete case.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vrxfuzz {

class InputReader {
 public:
  InputReader(const std::uint8_t* data, std::size_t size)
      : data_(data), size_(size) {}

  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }

  // Little-endian, like the records.
  std::uint32_t u32() {
    std::uint32_t value = 0;
    for (unsigned i = 0; i < 4; ++i)
      value |= static_cast<std::uint32_t>(byte()) << (8U * i);
    return value;
  }

  template <typename T>
  T record() {
    unsigned char bytes[sizeof(T)];
    for (unsigned char& b : bytes) b = byte();
    T value;
    std::memcpy(static_cast<void*>(&value), bytes, sizeof(T));
    return value;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace vrxfuzz
