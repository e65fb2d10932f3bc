#pragma once
// What a command's calls run on: the library's exports, the adapter's
// handle, the simulated chip's control API when there is one, progress and
// the results' stream.
#include <iosfwd>
#include <string>

#include "calls/device_handle.h"
#include "library/library_api.h"
#include "output/progress.h"
#include "simulator/sim_control.h"

namespace vrxtool {

struct Session {
  const LibraryApi& api;
  DeviceHandle handle;
  const SimControl* sim;  // nullptr with a vendor FTCSPI
  Progress& progress;
  std::ostream& out;    // results; progress and notes go to stderr
  std::string library;  // the VRX5120 library's file, for messages
};

}  // namespace vrxtool
