/*
 * The arguments this library passes FTCSPI's two transfers, beside the
 * declarations of FTCSPI (vrx5120/ftcspi.h). Every transfer passes the same
 * ones; only the write's data bit and byte counts (arguments 9 and 11) vary.
 */
#ifndef VRX5120_SPI_FTCSPI_H
#define VRX5120_SPI_FTCSPI_H

#include "vrx5120/ftcspi.h"

/* Argument 2: clock idles low, data out high, chip select idles high on
 * the first chip-select pin. */
#define FTCSPI_START_CONDITION \
  { 0, 1, 1, 0 }
/* Arguments 3 and 4 (and the read's 8 and 9): bits go most significant
 * first, clocked on the falling edge. */
#define FTCSPI_MSB_FIRST 1
#define FTCSPI_FALLING_EDGE 0
/* Arguments 5 and 7: one control byte, the command byte. */
#define FTCSPI_CONTROL_BITS 8
#define FTCSPI_CONTROL_BYTES 1
/* Write argument 8: data bytes follow the control byte. */
#define FTCSPI_WITH_DATA 1
/* Read argument 10: one byte read. */
#define FTCSPI_READ_BITS 8

#endif
