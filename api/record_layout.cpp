// Compile-time proof that every record has the byte layout of its cluster.
#include <cstddef>

#include "VRX5120.h"

// Stops the build if a field moves, with a message such as STCOMMon.b7 made by joining the
// stringised names. The semicolon comes from the place of use.
#define VRX_FIELD_AT(type, field, offset) \
  static_assert(offsetof(type, field) == (offset), #type "." #field)

// The size check complements the offsets: it also catches a field added at the end or trailing
// padding, which no offset would show.
static_assert(sizeof(STCOMMon) == 32);
VRX_FIELD_AT(STCOMMon, b7, 0);
VRX_FIELD_AT(STCOMMon, b6, 4);
VRX_FIELD_AT(STCOMMon, b5, 8);
VRX_FIELD_AT(STCOMMon, b4, 12);
VRX_FIELD_AT(STCOMMon, b3, 16);
VRX_FIELD_AT(STCOMMon, b2, 20);
VRX_FIELD_AT(STCOMMon, b1, 24);
VRX_FIELD_AT(STCOMMon, b0, 28);

// Three 4-byte flags and two bytes make 14; without packing, the 4-byte alignment would round this
// up to 16.
static_assert(sizeof(STTXCFG) == 14);
VRX_FIELD_AT(STTXCFG, b7, 0);
VRX_FIELD_AT(STTXCFG, b6, 4);
VRX_FIELD_AT(STTXCFG, b5, 8);
VRX_FIELD_AT(STTXCFG, b4_2, 12);
VRX_FIELD_AT(STTXCFG, b1_0, 13);

// Same size and field types as STTXCFG, so only the offsets would reveal two exchanged flags such
// as b5 and b0.
static_assert(sizeof(STPLLCFG) == 14);
VRX_FIELD_AT(STPLLCFG, b7, 0);
VRX_FIELD_AT(STPLLCFG, b5, 4);
VRX_FIELD_AT(STPLLCFG, b0, 8);
VRX_FIELD_AT(STPLLCFG, b4_3, 12);
VRX_FIELD_AT(STPLLCFG, b2_1, 13);

static_assert(sizeof(OUTCTRL) == 2);
VRX_FIELD_AT(OUTCTRL, command, 0);
VRX_FIELD_AT(OUTCTRL, bits7_0, 1);

static_assert(sizeof(STFREQNCO) == 4);
VRX_FIELD_AT(STFREQNCO, frequency, 0);
static_assert(sizeof(OUTFREQNCO) == 5);
VRX_FIELD_AT(OUTFREQNCO, command, 0);
VRX_FIELD_AT(OUTFREQNCO, bits31_24, 1);
VRX_FIELD_AT(OUTFREQNCO, bits23_16, 2);
VRX_FIELD_AT(OUTFREQNCO, bits15_8, 3);
VRX_FIELD_AT(OUTFREQNCO, bits7_0, 4);

static_assert(sizeof(STPHINCO) == 2);
VRX_FIELD_AT(STPHINCO, b15_0, 0);
static_assert(sizeof(OUTPHINCO) == 3);
VRX_FIELD_AT(OUTPHINCO, command, 0);
VRX_FIELD_AT(OUTPHINCO, bits15_8, 1);
VRX_FIELD_AT(OUTPHINCO, bits7_0, 2);

// 4 + 4 + 1 + 1 + 2 = 12. The A and B names are typedefs of this one struct, so one set of checks
// covers both channels.
static_assert(sizeof(STDAC_CFG) == 12);
VRX_FIELD_AT(STDAC_CFG, b7, 0);
VRX_FIELD_AT(STDAC_CFG, b6, 4);
VRX_FIELD_AT(STDAC_CFG, b23_22_15_14, 8);
VRX_FIELD_AT(STDAC_CFG, b13_8, 9);
VRX_FIELD_AT(STDAC_CFG, b21_16_5_0, 10);
static_assert(sizeof(OUTDAC_CFG) == 4);
VRX_FIELD_AT(OUTDAC_CFG, command, 0);
VRX_FIELD_AT(OUTDAC_CFG, bits23_16, 1);
VRX_FIELD_AT(OUTDAC_CFG, bits15_8, 2);
VRX_FIELD_AT(OUTDAC_CFG, bits7_0, 3);

// Packed to 6: LabVIEW's cluster ends right after b9_0.
static_assert(sizeof(STDAC_AUX) == 6);
VRX_FIELD_AT(STDAC_AUX, b15, 0);
VRX_FIELD_AT(STDAC_AUX, b9_0, 4);
// The low data byte sits before the high one here, the opposite of OUTPHINCO. Exchanging them
// would leave the size at 3, so only the offsets guard the order.
static_assert(sizeof(OUTDAC_AUX) == 3);
VRX_FIELD_AT(OUTDAC_AUX, command, 0);
VRX_FIELD_AT(OUTDAC_AUX, bits7_0, 1);
VRX_FIELD_AT(OUTDAC_AUX, bits15_8, 2);

static_assert(sizeof(readVRX_5120) == 1);
static_assert(sizeof(rdVRX_5120) == 26);
static_assert(sizeof(VRX_5120) == 2);
VRX_FIELD_AT(VRX_5120, address, 0);
VRX_FIELD_AT(VRX_5120, value, 1);
// A 2-byte and a 1-byte field: unpacked, alignment would pad this to 4.
static_assert(sizeof(ADDVAL) == 3);
VRX_FIELD_AT(ADDVAL, address, 0);
VRX_FIELD_AT(ADDVAL, value, 2);

static_assert(sizeof(PLLTest) == 8);
VRX_FIELD_AT(PLLTest, b7, 0);
VRX_FIELD_AT(PLLTest, b6, 4);
// A single byte can only lie at offset 0, so the size alone settles the layout.
static_assert(sizeof(DACTest01) == 1);
static_assert(sizeof(DACTest23) == 2);
VRX_FIELD_AT(DACTest23, b7_5, 0);
VRX_FIELD_AT(DACTest23, b4_1, 1);
// Three flags and one byte make 13, which would become 16 without packing.
static_assert(sizeof(Functional_test) == 13);
VRX_FIELD_AT(Functional_test, b6, 0);
VRX_FIELD_AT(Functional_test, b5, 4);
VRX_FIELD_AT(Functional_test, b4, 8);
VRX_FIELD_AT(Functional_test, b3_0, 12);
static_assert(sizeof(name) == 8);
VRX_FIELD_AT(name, b1, 0);
VRX_FIELD_AT(name, b0, 4);
