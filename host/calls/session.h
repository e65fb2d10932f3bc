#pragma once
// What a command's calls run on: the library's exports, the adapter's
// handle, progress and the results' stream.
#include <functional>
#include <iosfwd>
#include <string>

#include "calls/device_handle.h"
#include "library/library_api.h"
#include "output/progress.h"

namespace vrxtool {

struct Session {
  const LibraryApi& api;
  DeviceHandle handle;
  Progress& progress;
  std::ostream& out;    // results; progress and notes go to stderr
  std::string library;  // the VRX5120 library's file, for messages
  std::string ftcspi;   // the FTCSPI library's file it uses, "" if unknown
  // Closes the adapter for good, on an interruption: nothing more goes out.
  std::function<void()> close_adapter;
  // The adapter the handle is of, as `vrx5120 devices` shows it (escaped),
  // once the handle has been got.
  std::function<std::string()> adapter_name;
};

}  // namespace vrxtool
