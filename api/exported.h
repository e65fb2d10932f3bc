#pragma once
// Included by the files that define the exports: the public declarations get
// default visibility here, everything else in the library stays hidden (the
// Windows build names its exports in a .def file instead).
#ifndef _WIN32
#pragma GCC visibility push(default)
#endif
#include "VRX5120.h"
#ifndef _WIN32
#pragma GCC visibility pop
#endif
