/*
 * The two FTCSPI calls this library makes. Every argument is 32 bits wide on
 * 32-bit Windows; the Windows build imports the write call at ordinal 12 and
 * the read call at ordinal 13, both __stdcall.
 */
#ifndef VRX5120_SPI_FTCSPI_H
#define VRX5120_SPI_FTCSPI_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define FTCSPI_CALL __stdcall
#else
#define FTCSPI_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Start-condition and wait-complete records: four 32-bit words. */
#define FTCSPI_CONDITION_WORDS 4
/* High-pin active-state record: eight 32-bit words, all zero. */
#define FTCSPI_HIGH_PIN_WORDS 8

/* The arguments every transfer passes the same; only the write's data bit
 * and byte counts (arguments 9 and 11) vary. */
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

/* Sends control bytes then data bytes as one transfer. 0 is success. */
uint32_t FTCSPI_CALL
ftcspi_write(uint32_t handle, uint32_t *write_start_condition, uint32_t arg3,
             uint32_t arg4, uint32_t control_bits,
             uint8_t *write_control_buffer, uint32_t control_bytes,
             uint32_t arg8, uint32_t data_bits, uint8_t *write_data_buffer,
             uint32_t data_bytes, uint32_t *wait_data_write_complete,
             uint32_t *high_pins_write_active_states);

/* Sends control bytes then reads data_bits_to_read bits. 0 is success. */
uint32_t FTCSPI_CALL ftcspi_read(
    uint32_t handle, uint32_t *read_start_condition, uint32_t arg3,
    uint32_t arg4, uint32_t control_bits, uint8_t *write_control_buffer,
    uint32_t control_bytes, uint32_t arg8, uint32_t arg9,
    uint32_t data_bits_to_read, uint8_t *read_data_buffer,
    uint32_t *num_data_bytes_returned, uint32_t *high_pins_write_active_states);

#ifdef __cplusplus
}
#endif

#endif
