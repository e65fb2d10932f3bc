#pragma once
// Checks of the limited fields straight from the bytes on the wire: after
// the call each is within its maximum, and the bits it fills in the data
// bytes sent hold its value (where no unmasked flag can reach them).
#include <cstdint>

#include "VRX5120.h"
#include "sim/vrx5120_sim.h"

namespace vrxfuzz {

bool limited_fields_sent(const STTXCFG& after, const vrxsim_call& call);
bool limited_fields_sent(const STPLLCFG& after, const vrxsim_call& call);
// full_write: write_reg's maxima (b13_8 0x3f, b21_16_5_0 0xfff).
bool limited_fields_sent(const STDAC_CFG& after, const vrxsim_call& call,
                         bool full_write);
bool limited_fields_sent(const STDAC_AUX& after, const vrxsim_call& call);

}  // namespace vrxfuzz
