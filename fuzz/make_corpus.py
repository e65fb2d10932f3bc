#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz target into fuzz/corpus/.

Input layout (read front to back; missing bytes read as 0; integers
little-endian):
  byte   export: 0 COMMon, 1 TXCFG, 2 PLLCFG, 3 FREQNCO, 4 PHINCO,
         5 DAC_A_CFG, 6 DAC_B_CFG, 7 DAC_A_AUX, 8 DAC_B_AUX, 9 write_reg,
         10 read_reg, 11 load_excel, 12 DAC_Current, 13 minus (mod 14)
  u32    device handle
  byte   number of failing FTCSPI calls (mod 4), then for each:
         byte call number - 1 (mod 32), u32 status it returns
  u32    clock; byte multiplier_code; byte address
  byte   mode: bit 0 read_all is 1, bit 1 rdVRX_5120 pointer is null
         (when read_all is not 1)
  u32    read_all when mode bit 0 is clear
  32     chip registers before the call
  then   the records of the export in argument order, output records too
         (their bytes are what the record holds before the call)
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def case(export, records=b"", failures=(), handle=0x1234ABCD, clock=0,
         multiplier=0, address=0, mode=0, read_all=0, registers=None):
    regs = registers if registers is not None else bytes(range(0x40, 0x60))
    out = bytes([export]) + u32(handle) + bytes([len(failures)])
    for nth, status in failures:
        out += bytes([nth - 1]) + u32(status)
    out += u32(clock) + bytes([multiplier, address, mode]) + u32(read_all)
    return out + regs + records


def flags(*values):
    return b"".join(struct.pack("<i", v) for v in values)


STCOMMON = flags(1, 0, 1, 0, 1, 1, 1, 0)
STTXCFG = flags(1, 0, 1) + bytes([9, 7])
STPLLCFG = flags(1, 1, 1) + bytes([3, 200])
STFREQNCO = u32(10000000)
STPHINCO = struct.pack("<H", 0x1234)
STDAC_CFG = flags(0, 1) + bytes([0x20, 0x41]) + struct.pack("<H", 0x900)
STDAC_AUX = flags(1) + struct.pack("<H", 0x400)
FILL = b"\x5a" * 8  # output records start with bytes the export overwrites
WRITE_REG = (STCOMMON + STTXCFG + STPLLCFG + u32(0x12345678) + STPHINCO +
             STDAC_CFG + STDAC_CFG + STDAC_AUX + STDAC_AUX)
DAC_CURRENT = flags(1, 2) + bytes([0x7F, 0xFF, 5, 3, 8, 16]) + flags(1, 0, 1) + b"\x1f"


def seeds():
    yield "common", case(0, STCOMMON + FILL)
    yield "common_wild_flags", case(0, flags(2, 3, -1, 0, 0x7FFFFFFF, 4, 0, -2) + FILL)
    yield "txcfg_limited", case(1, STTXCFG + FILL)
    yield "txcfg_failed", case(1, STTXCFG + FILL, failures=[(1, 4)])
    yield "pllcfg_limited", case(2, STPLLCFG + FILL)
    yield "pllcfg_wild_b0", case(2, flags(0, 2, 0x18) + bytes([3, 3]) + FILL)
    yield "freqnco", case(3, STFREQNCO + FILL, clock=100000000, multiplier=1)
    yield "freqnco_negative", case(3, u32(0xFF676980) + FILL, clock=100000000, multiplier=1)
    yield "freqnco_wraps", case(3, u32(500000000) + FILL, clock=100000000)
    yield "freqnco_product_wraps", case(3, u32(3) + FILL, clock=0x90000000)
    yield "freqnco_most_negative", case(3, u32(0x80000000) + FILL, clock=1)
    yield "freqnco_zero_clock", case(3, STFREQNCO + FILL, clock=0, failures=[(1, 9)])
    yield "freqnco_zero_product", case(3, STFREQNCO + FILL, clock=0x80000000)
    yield "freqnco_failed", case(3, STFREQNCO + FILL, clock=7, multiplier=255,
                                 failures=[(1, 0x80000001)])
    yield "phinco", case(4, STPHINCO + FILL)
    yield "dac_a_cfg", case(5, STDAC_CFG + FILL)
    yield "dac_b_cfg_failed", case(6, STDAC_CFG + FILL, failures=[(1, 2)])
    yield "dac_a_aux", case(7, STDAC_AUX + FILL)
    yield "dac_b_aux_max", case(8, flags(3) + struct.pack("<H", 0xFFFF) + FILL)
    yield "write_reg", case(9, WRITE_REG)
    for nth in range(1, 10):
        yield f"write_reg_fails_at_{nth}", case(9, WRITE_REG, failures=[(nth, 0x100 + nth)])
    yield "write_reg_fails_twice", case(9, WRITE_REG, failures=[(3, 7), (7, 9)])
    yield "read_reg_one", case(10, FILL * 4, address=0x02, read_all=0)
    yield "read_reg_two_is_not_all", case(10, FILL * 4, address=0x25, read_all=2)
    yield "read_reg_null_all", case(10, FILL * 4, address=0x85, mode=2, read_all=-1)
    yield "read_reg_all", case(10, FILL * 4, address=0x17, mode=1)
    for nth in range(1, 28):
        yield f"read_reg_all_fails_at_{nth}", case(10, FILL * 4, address=0x02, mode=1,
                                                   failures=[(nth, 0x200 + nth)])
    yield "read_reg_all_fails_thrice", case(10, FILL * 4, mode=1,
                                            failures=[(2, 5), (14, 6), (27, 7)])
    yield "load_excel", case(11, bytes([0x01, 0x5A]) + FILL)
    yield "load_excel_read_flag", case(11, bytes([0xFF, 0x80]) + FILL, failures=[(1, 3)])
    yield "dac_current", case(12, DAC_CURRENT)
    for nth in range(1, 7):
        yield f"dac_current_fails_at_{nth}", case(12, DAC_CURRENT, failures=[(nth, 0x300 + nth)])
    yield "dac_current_fails_twice", case(12, DAC_CURRENT, failures=[(2, 7), (4, 9)])
    yield "minus", case(13, flags(1, 2))


def main():
    os.makedirs(CORPUS, exist_ok=True)
    for old in os.listdir(CORPUS):
        os.remove(os.path.join(CORPUS, old))
    for name, data in seeds():
        with open(os.path.join(CORPUS, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
