/*
 * VRX5120.h - interface of the VRX5120 dual-channel DAC setup library.
 *
 * Plain C, fixed-width types, every record byte-packed (LabVIEW lays out
 * clusters with 1-byte packing on 32-bit Windows). Integers are
 * little-endian. Each record below is listed field by field with its byte
 * offset; build a LabVIEW cluster with the same fields in the same order.
 *
 * Every function takes the FTCSPI device handle that the host opened and
 * passes it unchanged to FTCSPI. The library keeps no state between calls,
 * never opens or closes the device and keeps no pointer after it returns.
 *
 * Calling convention: C (__cdecl on 32-bit Windows). In LabVIEW's Call
 * Library Function node choose "C", not "stdcall". FTCSPI's own functions
 * (vrx5120/ftcspi.h) are stdcall.
 *
 * Stack: a call uses about 65 KiB of its thread's stack (66,300 bytes at
 * most: one 64 KiB buffer, FTCSPI's data buffer at its full size, and
 * under 1 KiB besides), and FTCSPI's own use comes on top. A host that
 * makes threads with a small stack gives each thread that calls the
 * library at least 128 KiB.
 *
 * Result codes (int32_t):
 *        0  every FTCSPI call that the function made returned 0
 *       -1  FREQNCO only: zero clock divisor (clock 0, or multiplier x clock a
 *           multiple of 2^32); nothing was sent and no record was touched
 *       -2  a record pointer was NULL (VRX5120_NULL_RECORD): any function.
 *           Checked before anything else, -1 included: nothing was sent, no
 *           record was touched and there was no wait. read_reg's `all` may
 *           be NULL when read_all is not 1. (LabVIEW passes NULL for an
 *           empty array wired as an array data pointer.)
 *    other  the status of the first FTCSPI call that failed, as FTCSPI
 *           returned it (reinterpreted as int32_t). All transfers and waits
 *           still ran and every output record was filled as on success.
 *
 * Flag fields (int32_t, meant to hold 0 or 1) are shifted to their bit and
 * ORed in unmasked; only the low 8 bits of each data byte are sent, so a 2 in
 * a bit-7 flag sends nothing and a 3 in a bit-6 flag sets bits 7 and 6.
 * Limited fields hold unsigned values with a maximum: a larger value is
 * replaced by the maximum, which is written back into the caller's record
 * before the bytes are sent.
 */
#ifndef VRX5120_H
#define VRX5120_H

/* Where neither _WIN32 nor __linux__ is defined (LabVIEW's "Import Shared
 * Library" reads it so, with no preprocessor definitions and no system
 * headers), it includes nothing and defines its fixed-width types itself. */
#if defined(_WIN32) || defined(__linux__)
#include <stdint.h>
#elif !defined(VRX5120_FIXED_WIDTH_TYPES)
#define VRX5120_FIXED_WIDTH_TYPES
typedef signed char int8_t;
typedef unsigned char uint8_t;
typedef short int16_t;
typedef unsigned short uint16_t;
typedef int int32_t;
typedef unsigned int uint32_t;
typedef long long int64_t;
typedef unsigned long long uint64_t;
#endif

#if defined(__linux__)
/* The C calling convention: the keyword of 32-bit Windows stands for
 * nothing. */
#ifndef __cdecl
#define __cdecl
#endif
#endif

/* The convention of every function below, for code that names it. */
#define VRX5120_CALL __cdecl

#define VRX5120_OK 0
#define VRX5120_ZERO_CLOCK_DIVISOR (-1)
#define VRX5120_NULL_RECORD (-2)

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)

/* ---- Register 0x00, common settings (COMMon, write_reg) -------------- */

/* STCOMMon, 32 bytes: one flag per bit of register 0x00. Only read. */
typedef struct STCOMMon {
  int32_t b7; /* offset  0: bit 7 */
  int32_t b6; /* offset  4: bit 6 */
  int32_t b5; /* offset  8: bit 5 */
  int32_t b4; /* offset 12: bit 4 */
  int32_t b3; /* offset 16: bit 3 */
  int32_t b2; /* offset 20: bit 2 (write_reg does not read it) */
  int32_t b1; /* offset 24: bit 1 */
  int32_t b0; /* offset 28: bit 0 */
} STCOMMon;

/* ---- Register 0x01, transmit configuration (TXCFG, write_reg) -------- */

/* STTXCFG, 14 bytes. b4_2 and b1_0 are limited and written back. */
typedef struct STTXCFG {
  int32_t b7;   /* offset  0: bit 7 */
  int32_t b6;   /* offset  4: bit 6 */
  int32_t b5;   /* offset  8: bit 5 */
  uint8_t b4_2; /* offset 12: bits 4..2, at most 4 */
  uint8_t b1_0; /* offset 13: bits 1..0, at most 3 */
} STTXCFG;

/* ---- Register 0x02, PLL configuration (PLLCFG, write_reg) ------------ */

/* STPLLCFG, 14 bytes. Not in bit order. b4_3 and b2_1 limited, written
 * back. Bit 6 of register 0x02 has no field. */
typedef struct STPLLCFG {
  int32_t b7;   /* offset  0: bit 7 */
  int32_t b5;   /* offset  4: bit 5 */
  int32_t b0;   /* offset  8: bit 0 */
  uint8_t b4_3; /* offset 12: bits 4..3, at most 2 */
  uint8_t b2_1; /* offset 13: bits 2..1, at most 2 */
} STPLLCFG;

/* OUTCOMMon, OUTTXCFG, OUTPLLCFG, 2 bytes: the bytes sent. */
typedef struct OUTCTRL {
  uint8_t command; /* offset 0: 0x00, 0x01 or 0x02 */
  uint8_t bits7_0; /* offset 1: the data byte */
} OUTCTRL;
typedef OUTCTRL OUTCOMMon;
typedef OUTCTRL OUTTXCFG;
typedef OUTCTRL OUTPLLCFG;

/* ---- Registers 0x06..0x03, frequency NCO (FREQNCO, write_reg) -------- */

/* STFREQNCO, 4 bytes. Signed: 0x80000000 and above are negative. Only
 * read. FREQNCO sends the tuning word
 *     W = low 32 bits of (frequency * 2^32) / (k * clock mod 2^32),
 * signed 64-bit division truncated toward zero, k = 2, 4 or 8 for
 * multiplier_code 0, 1, other. write_reg sends frequency itself. */
typedef struct STFREQNCO {
  int32_t frequency; /* offset 0 */
} STFREQNCO;

/* OUTFREQNCO, 5 bytes: command 0x66, then W most significant byte first. */
typedef struct OUTFREQNCO {
  uint8_t command;   /* offset 0: 0x66 */
  uint8_t bits31_24; /* offset 1: first data byte sent (register 0x06) */
  uint8_t bits23_16; /* offset 2: register 0x05 */
  uint8_t bits15_8;  /* offset 3: register 0x04 */
  uint8_t bits7_0;   /* offset 4: last data byte sent (register 0x03) */
} OUTFREQNCO;

/* ---- Registers 0x08..0x07, phase NCO (PHINCO, write_reg) ------------- */

/* STPHINCO, 2 bytes: the phase word, sent unchanged. Only read. */
typedef struct STPHINCO {
  uint16_t b15_0; /* offset 0 */
} STPHINCO;

/* OUTPHINCO, 3 bytes. */
typedef struct OUTPHINCO {
  uint8_t command;  /* offset 0: 0x28 */
  uint8_t bits15_8; /* offset 1: first data byte sent (register 0x08) */
  uint8_t bits7_0;  /* offset 2: second data byte sent (register 0x07) */
} OUTPHINCO;

/* ---- DAC channel configuration: A 0x0b..0x09, B 0x0e..0x0c ----------- */

/* STDAC_A_CFG / STDAC_B_CFG, 12 bytes. Run bits 23..0, first byte sent
 * holds 23..16. Limits (written back):
 *   b23_22_15_14  at most 0xf
 *   b13_8         DAC_x_CFG: not limited, low 6 bits sent, record kept;
 *                 write_reg: at most 0x3f
 *   b21_16_5_0    DAC_x_CFG: at most 0x7ff; write_reg: at most 0xfff */
typedef struct STDAC_CFG {
  int32_t b7;           /* offset  0: bit 7 */
  int32_t b6;           /* offset  4: bit 6 */
  uint8_t b23_22_15_14; /* offset  8: value bits 3..2 -> 23..22,
                                      value bits 1..0 -> 15..14 */
  uint8_t b13_8;        /* offset  9: value bits 5..0 -> 13..8 */
  uint16_t b21_16_5_0;  /* offset 10: value bits 11..6 -> 21..16,
                                      value bits 5..0 -> 5..0 */
} STDAC_CFG;
typedef STDAC_CFG STDAC_A_CFG;
typedef STDAC_CFG STDAC_B_CFG;

/* OUTDAC_A_CFG / OUTDAC_B_CFG, 4 bytes, in sending order. */
typedef struct OUTDAC_CFG {
  uint8_t command;   /* offset 0: 0x4b (A) or 0x4e (B) */
  uint8_t bits23_16; /* offset 1: first data byte sent */
  uint8_t bits15_8;  /* offset 2: second data byte sent */
  uint8_t bits7_0;   /* offset 3: third data byte sent */
} OUTDAC_CFG;
typedef OUTDAC_CFG OUTDAC_A_CFG;
typedef OUTDAC_CFG OUTDAC_B_CFG;

/* ---- DAC channel auxiliary: A 0x1b..0x1a, B 0x1d..0x1c --------------- */

/* STDAC_A_AUX / STDAC_B_AUX, 6 bytes. Run bits 15..0:
 *   bit 15 b15, bits 14..10 zero, bits 9..8 b9_0 bits 1..0,
 *   bits 7..0 b9_0 bits 9..2. b9_0 at most 0x3ff, written back. */
typedef struct STDAC_AUX {
  int32_t b15;   /* offset 0: bit 15 */
  uint16_t b9_0; /* offset 4 */
} STDAC_AUX;
typedef STDAC_AUX STDAC_A_AUX;
typedef STDAC_AUX STDAC_B_AUX;

/* OUTDAC_A_AUX / OUTDAC_B_AUX, 3 bytes: data bytes in REVERSE of sending
 * order. */
typedef struct OUTDAC_AUX {
  uint8_t command;  /* offset 0: 0x3b (A) or 0x3d (B) */
  uint8_t bits7_0;  /* offset 1: second data byte sent */
  uint8_t bits15_8; /* offset 2: first data byte sent */
} OUTDAC_AUX;
typedef OUTDAC_AUX OUTDAC_A_AUX;
typedef OUTDAC_AUX OUTDAC_B_AUX;

/* ---- Read-back (read_reg) -------------------------------------------- */

/* readVRX_5120, 1 byte: the register named by address. */
typedef struct readVRX_5120 {
  uint8_t value; /* offset 0 */
} readVRX_5120;

/* rdVRX_5120, 26 bytes, filled only when read_all is 1:
 *   offsets  0..20  registers 0x00..0x14
 *   offsets 21..25  registers 0x19..0x1d */
typedef struct rdVRX_5120 {
  uint8_t registers[26];
} rdVRX_5120;

/* ---- Table row load (load_excel) ------------------------------------- */

/* VRX_5120, 2 bytes: one table row. Only read. */
typedef struct VRX_5120 {
  uint8_t address; /* offset 0: sent unchanged as the command byte */
  uint8_t value;   /* offset 1: the one data byte */
} VRX_5120;

/* ADDVAL, 3 bytes: echo of the row sent. */
typedef struct ADDVAL {
  uint16_t address; /* offset 0: command byte, zero-extended */
  uint8_t value;    /* offset 2: data byte */
} ADDVAL;

/* ---- Test registers (DAC_Current, minus); all only read -------------- */

/* PLLTest, 8 bytes: register 0x10. Bits 5..0 are 0. */
typedef struct PLLTest {
  int32_t b7; /* offset 0: bit 7 */
  int32_t b6; /* offset 4: bit 6 */
} PLLTest;

/* DACTest0 / DACTest1, 1 byte: registers 0x11 / 0x12, value << 1. */
typedef struct DACTest01 {
  uint8_t b7_1; /* offset 0: bits 7..1 */
} DACTest01;
typedef DACTest01 DACTest0;
typedef DACTest01 DACTest1;

/* DACTest2 / DACTest3, 2 bytes: registers 0x13 / 0x14. Unmasked. */
typedef struct DACTest23 {
  uint8_t b7_5; /* offset 0: bits 7..5 */
  uint8_t b4_1; /* offset 1: bits 4..1 */
} DACTest23;
typedef DACTest23 DACTest2;
typedef DACTest23 DACTest3;

/* Functional_test, 13 bytes: register 0x19. Bit 7 is 0. */
typedef struct Functional_test {
  int32_t b6;   /* offset  0: bit 6 */
  int32_t b5;   /* offset  4: bit 5 */
  int32_t b4;   /* offset  8: bit 4 */
  uint8_t b3_0; /* offset 12: bits 3..0, unmasked */
} Functional_test;

/* name, 8 bytes: register 0x0f. Bits 7..2 are 0. */
typedef struct name {
  int32_t b1; /* offset 0: bit 1 */
  int32_t b0; /* offset 4: bit 0 */
} name;

#pragma pack(pop)

/* ---- Functions --------------------------------------------------------
 * handle: the FTCSPI device handle. No wait unless stated. */

/* Register 0x00: command 0x00. */
int32_t __cdecl COMMon(uint32_t handle, const STCOMMon *in, OUTCOMMon *out);
/* Register 0x01: limits b4_2, b1_0, then command 0x01. */
int32_t __cdecl TXCFG(uint32_t handle, STTXCFG *in, OUTTXCFG *out);
/* Register 0x02: limits b4_3, b2_1, then command 0x02. */
int32_t __cdecl PLLCFG(uint32_t handle, STPLLCFG *in, OUTPLLCFG *out);
/* Registers 0x06..0x03: tuning word, command 0x66. */
int32_t __cdecl FREQNCO(uint32_t handle, const STFREQNCO *in, uint32_t clock,
                        uint8_t multiplier_code, OUTFREQNCO *out);
/* Registers 0x08..0x07: command 0x28. */
int32_t __cdecl PHINCO(uint32_t handle, const STPHINCO *in, OUTPHINCO *out);
/* Registers 0x0b..0x09: command 0x4b. */
int32_t __cdecl DAC_A_CFG(uint32_t handle, STDAC_A_CFG *in, OUTDAC_A_CFG *out);
/* Registers 0x0e..0x0c: command 0x4e. */
int32_t __cdecl DAC_B_CFG(uint32_t handle, STDAC_B_CFG *in, OUTDAC_B_CFG *out);
/* Registers 0x1b..0x1a: command 0x3b. */
int32_t __cdecl DAC_A_AUX(uint32_t handle, STDAC_A_AUX *in, OUTDAC_A_AUX *out);
/* Registers 0x1d..0x1c: command 0x3d. */
int32_t __cdecl DAC_B_AUX(uint32_t handle, STDAC_B_AUX *in, OUTDAC_B_AUX *out);
/* The nine runs above in that order, waiting 150, 150, 150, 600, 300, 300,
 * 300, 300, 300 ms after them (2550 ms). Differences from the single
 * exports: STCOMMon.b2 not read; frequency sent as it is; DAC_x_CFG limits
 * b13_8 to 0x3f and b21_16_5_0 to 0xfff. */
int32_t __cdecl write_reg(uint32_t handle, const STCOMMon *common,
                          STTXCFG *txcfg, STPLLCFG *pllcfg,
                          const STFREQNCO *freqnco, const STPHINCO *phinco,
                          STDAC_A_CFG *dac_a_cfg, STDAC_B_CFG *dac_b_cfg,
                          STDAC_A_AUX *dac_a_aux, STDAC_B_AUX *dac_b_aux);
/* Reads register (0x80 | address) into *value, then, when read_all is
 * exactly 1, the 26 registers of rdVRX_5120 into *all (may be NULL
 * otherwise). 1 ms wait after every read. A failed read stores 0. */
int32_t __cdecl read_reg(uint32_t handle, uint8_t address, readVRX_5120 *value,
                         int32_t read_all, rdVRX_5120 *all);
/* Sends row->address as the command byte and row->value as the one data
 * byte, echoes them in *echo, then waits 150 ms. */
int32_t __cdecl load_excel(uint32_t handle, const VRX_5120 *row, ADDVAL *echo);
/* Registers 0x10, 0x11, 0x12, 0x13, 0x14, 0x19 in that order. */
int32_t __cdecl DAC_Current(uint32_t handle, const PLLTest *pll,
                            const DACTest0 *dac0, const DACTest1 *dac1,
                            const DACTest2 *dac2, const DACTest3 *dac3,
                            const Functional_test *functional);
/* Register 0x0f: command 0x0f. */
int32_t __cdecl minus(uint32_t handle, const name *in);

#ifdef __cplusplus
}
#endif

#endif /* VRX5120_H */
