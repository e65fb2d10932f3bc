/* The public header as a C host (and LabVIEW's header import) reads it: plain
 * C99 with no C++ and the same record sizes. Built, never run. */
#include "VRX5120.h"

#define SIZE_IS(type, bytes) \
  typedef char size_of_##type[sizeof(type) == (bytes) ? 1 : -1]

SIZE_IS(STCOMMon, 32);
SIZE_IS(STTXCFG, 14);
SIZE_IS(STPLLCFG, 14);
SIZE_IS(OUTCTRL, 2);
SIZE_IS(STFREQNCO, 4);
SIZE_IS(OUTFREQNCO, 5);
SIZE_IS(STPHINCO, 2);
SIZE_IS(OUTPHINCO, 3);
SIZE_IS(STDAC_CFG, 12);
SIZE_IS(OUTDAC_CFG, 4);
SIZE_IS(STDAC_AUX, 6);
SIZE_IS(OUTDAC_AUX, 3);
SIZE_IS(rdVRX_5120, 26);
SIZE_IS(ADDVAL, 3);
SIZE_IS(Functional_test, 13);
