/*
 * The fourteen exports of VRX5120, in the order of the interface: the one
 * list. The build makes the Linux version script and the Windows .def from
 * it (cmake/Exports.cmake reads the X(...) lines), the export checks compare
 * the built library against it, and the host tool binds by it.
 */
#ifndef VRX5120_EXPORT_LIST_H
#define VRX5120_EXPORT_LIST_H

/* clang-format off */
#define VRX5120_EXPORTS(X) \
  X(COMMon)                \
  X(TXCFG)                 \
  X(PLLCFG)                \
  X(FREQNCO)               \
  X(PHINCO)                \
  X(DAC_A_CFG)             \
  X(DAC_B_CFG)             \
  X(DAC_A_AUX)             \
  X(DAC_B_AUX)             \
  X(write_reg)             \
  X(read_reg)              \
  X(load_excel)            \
  X(DAC_Current)           \
  X(minus)
/* clang-format on */

#endif
