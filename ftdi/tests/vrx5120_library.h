/*
 * Looks up each export with dlsym as a Vrx5120Library is constructed, typing every pointer from
 * its declaration in VRX5120.h. A name that is not found leaves a null pointer.
 */
#pragma once
// The VRX5120 library's exports, bound by name from a module loaded by path.
#include <dlfcn.h>

#include "VRX5120.h"

namespace vrx::ftdi::test {

template <typename Fn>
Fn bind(void* module, const char* name) {
  return reinterpret_cast<Fn>(dlsym(module, name));
}

#define VRX_FTDI_BIND(fn) \
  decltype(&::fn) fn = bind<decltype(&::fn)>(module, #fn)

struct Vrx5120Library {
  explicit Vrx5120Library(void* module_) : module(module_) {}
  // Must stay ahead of the bound pointers: members are initialised in declaration order, and each
  // lookup reads module.
  void* module;
  VRX_FTDI_BIND(COMMon);
  VRX_FTDI_BIND(TXCFG);
  VRX_FTDI_BIND(PLLCFG);
  VRX_FTDI_BIND(FREQNCO);
  VRX_FTDI_BIND(PHINCO);
  VRX_FTDI_BIND(DAC_A_CFG);
  VRX_FTDI_BIND(DAC_B_CFG);
  VRX_FTDI_BIND(DAC_A_AUX);
  VRX_FTDI_BIND(DAC_B_AUX);
  VRX_FTDI_BIND(write_reg);
  VRX_FTDI_BIND(read_reg);
  VRX_FTDI_BIND(load_excel);
  VRX_FTDI_BIND(DAC_Current);
  VRX_FTDI_BIND(minus);
};

#undef VRX_FTDI_BIND

}  // namespace vrx::ftdi::test
