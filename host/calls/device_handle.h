#pragma once
// The device handle each library call takes: the one --handle gave, or that
// of the adapter the run opens when its first call needs it. It converts to
// the handle where a call takes one, so that nothing is opened before the
// first transfer (a command refused for bad input opens nothing).
#include <cstdint>
#include <functional>
#include <utility>

namespace vrxtool {

class DeviceHandle {
 public:
  explicit DeviceHandle(std::function<std::uint32_t()> get)
      : get_(std::move(get)) {}

  // Opens the adapter if it is not open yet; throws ToolError if it cannot.
  std::uint32_t get() const { return get_(); }
  operator std::uint32_t() const { return get_(); }

 private:
  std::function<std::uint32_t()> get_;
};

}  // namespace vrxtool
