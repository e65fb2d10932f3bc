// Compile-time proof that the simulator's records have the byte layout of
// their clusters: byte-packed, as the library's.
#include <cstddef>

#include "sim/vrx5120_sim.h"

#define VRXSIM_FIELD_AT(type, field, offset) \
  static_assert(offsetof(type, field) == (offset), #type "." #field)

static_assert(sizeof(vrxsim_call) == 168);
VRXSIM_FIELD_AT(vrxsim_call, kind, 0);
VRXSIM_FIELD_AT(vrxsim_call, handle, 4);
VRXSIM_FIELD_AT(vrxsim_call, start_condition, 8);
VRXSIM_FIELD_AT(vrxsim_call, arg3, 24);
VRXSIM_FIELD_AT(vrxsim_call, arg4, 28);
VRXSIM_FIELD_AT(vrxsim_call, control_bits, 32);
VRXSIM_FIELD_AT(vrxsim_call, control_bytes, 36);
VRXSIM_FIELD_AT(vrxsim_call, arg8, 40);
VRXSIM_FIELD_AT(vrxsim_call, arg9, 44);
VRXSIM_FIELD_AT(vrxsim_call, data_bits_to_read, 48);
VRXSIM_FIELD_AT(vrxsim_call, data_bytes, 52);
VRXSIM_FIELD_AT(vrxsim_call, wait_complete, 56);
VRXSIM_FIELD_AT(vrxsim_call, high_pins, 72);
VRXSIM_FIELD_AT(vrxsim_call, returned_on_entry, 104);
VRXSIM_FIELD_AT(vrxsim_call, control_byte, 108);
VRXSIM_FIELD_AT(vrxsim_call, data, 109);
VRXSIM_FIELD_AT(vrxsim_call, read_value, 125);
VRXSIM_FIELD_AT(vrxsim_call, reserved0, 126);
VRXSIM_FIELD_AT(vrxsim_call, status, 128);
VRXSIM_FIELD_AT(vrxsim_call, reserved1, 132);
VRXSIM_FIELD_AT(vrxsim_call, control_buffer, 136);
VRXSIM_FIELD_AT(vrxsim_call, data_buffer, 144);
VRXSIM_FIELD_AT(vrxsim_call, entry_ns, 152);
VRXSIM_FIELD_AT(vrxsim_call, exit_ns, 160);
// A multiple of the widest field: in an array every element's fields stay
// aligned, as in a C compiler's own layout.
static_assert(sizeof(vrxsim_call) % 8 == 0);
static_assert(sizeof(vrxsim_device_call) % 4 == 0);

static_assert(sizeof(vrxsim_device_call) == 84);
VRXSIM_FIELD_AT(vrxsim_device_call, kind, 0);
VRXSIM_FIELD_AT(vrxsim_device_call, handle, 4);
VRXSIM_FIELD_AT(vrxsim_device_call, location, 8);
VRXSIM_FIELD_AT(vrxsim_device_call, divisor, 12);
VRXSIM_FIELD_AT(vrxsim_device_call, status, 16);
VRXSIM_FIELD_AT(vrxsim_device_call, name, 20);
