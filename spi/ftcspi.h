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
/* High-pin active-state record: eight 32-bit words. */
#define FTCSPI_HIGH_PIN_WORDS 8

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
