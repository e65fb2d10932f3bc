/*
 * Computes, from plain copies of the input records, the bytes an export must send and the field
 * values it must leave behind. The caller first applies limited where a record has limited fields,
 * then hands that copy to the matching transfer function, which assembles a run of bits and cuts
 * it into data bytes. The transfer functions do not limit anything themselves, so skipping the
 * first step gives a different expectation. Nothing here keeps state between calls.
 */
#include "fuzz/reference_model.h"

namespace vrxfuzz {

namespace {

// Copies `width` bits of value, from bit `from` up, to bit `to` up of run.
std::uint32_t place(std::uint32_t run, std::uint32_t value, unsigned from,
                    unsigned to, unsigned width) {
  // Bits are set but not cleared, so fields placed in one run must not overlap. Placing 5 with
  // width 3 at bit 2 sets bits 2 and 4, giving 0x14.
  for (unsigned i = 0; i < width; ++i)
    if ((value >> (from + i)) & 1U) run |= 1U << (to + i);
  return run;
}

// A flag lands in its byte shifted and unmasked: bits pushed above bit 7 of
// that byte are lost.
std::uint8_t flag_byte(std::int32_t flag, unsigned bit) {
  // The cast to unsigned keeps the shift of a negative flag well defined. A flag of 2 at bit 5
  // gives 0x40, at bit 7 it gives 0.
  return static_cast<std::uint8_t>((static_cast<std::uint32_t>(flag) << bit) &
                                   0xffU);
}

std::uint8_t byte_of(std::uint32_t run, unsigned index) {
  return static_cast<std::uint8_t>((run >> (8U * index)) & 0xffU);
}

template <typename T>
T at_most(T value, T maximum) {
  // Clamps rather than masks: 9 with a maximum of 4 becomes 4, not 1.
  return value <= maximum ? value : maximum;
}

// Transfer::read stays at its default of false, which marks this as a write.
Transfer write(std::uint8_t command, std::vector<std::uint8_t> data) {
  Transfer t;
  t.bytes.push_back(command);
  t.bytes.insert(t.bytes.end(), data.begin(), data.end());
  return t;
}

}  // namespace

STTXCFG limited(STTXCFG in) {
  // The maximum is 4 although three bits could hold 7. The type is spelled out because the literal
  // is an int and deduction would conflict.
  in.b4_2 = at_most<std::uint8_t>(in.b4_2, 4);
  in.b1_0 = at_most<std::uint8_t>(in.b1_0, 3);
  return in;
}

STPLLCFG limited(STPLLCFG in) {
  in.b4_3 = at_most<std::uint8_t>(in.b4_3, 2);
  in.b2_1 = at_most<std::uint8_t>(in.b2_1, 2);
  return in;
}

// A b21_16_5_0 of 0x900 stays as it is for a full write and becomes 0x7ff otherwise.
STDAC_CFG limited(STDAC_CFG in, bool full_write) {
  in.b23_22_15_14 = at_most<std::uint8_t>(in.b23_22_15_14, 0xf);
  if (full_write) in.b13_8 = at_most<std::uint8_t>(in.b13_8, 0x3f);
  in.b21_16_5_0 =
      at_most<std::uint16_t>(in.b21_16_5_0, full_write ? 0xfff : 0x7ff);
  return in;
}

STDAC_AUX limited(STDAC_AUX in) {
  in.b9_0 = at_most<std::uint16_t>(in.b9_0, 0x3ff);
  return in;
}

// Flags are ORed together unmasked, so a b0 of 2 sets bit 1 just as b1 would.
Transfer common_transfer(const STCOMMon& in, bool with_b2) {
  std::uint8_t data = flag_byte(in.b7, 7) | flag_byte(in.b6, 6) |
                      flag_byte(in.b5, 5) | flag_byte(in.b4, 4) |
                      flag_byte(in.b3, 3) | flag_byte(in.b1, 1) |
                      flag_byte(in.b0, 0);
  if (with_b2) data |= flag_byte(in.b2, 2);
  return write(0x00, {data});
}

// With b4_2 = 3, b1_0 = 1, b7 = 1 and the other flags 0, the data byte is 0x0c | 0x01 | 0x80 =
// 0x8d.
Transfer txcfg_transfer(const STTXCFG& in) {
  std::uint32_t run = place(0, in.b4_2, 0, 2, 3);
  run = place(run, in.b1_0, 0, 0, 2);
  return write(
      0x01,
      {static_cast<std::uint8_t>(byte_of(run, 0) | flag_byte(in.b7, 7) |
                                 flag_byte(in.b6, 6) | flag_byte(in.b5, 5))});
}

// No field is placed at bit 6; it can be set just by the overflow of an unmasked flag.
Transfer pllcfg_transfer(const STPLLCFG& in) {
  std::uint32_t run = place(0, in.b4_3, 0, 3, 2);
  run = place(run, in.b2_1, 0, 1, 2);
  return write(
      0x02,
      {static_cast<std::uint8_t>(byte_of(run, 0) | flag_byte(in.b7, 7) |
                                 flag_byte(in.b5, 5) | flag_byte(in.b0, 0))});
}

Transfer word_transfer(std::uint32_t word) {
  return write(0x66, {byte_of(word, 3), byte_of(word, 2), byte_of(word, 1),
                      byte_of(word, 0)});
}

Transfer phase_transfer(const STPHINCO& in) {
  return write(0x28, {byte_of(in.b15_0, 1), byte_of(in.b15_0, 0)});
}

// Two fields are split. With b23_22_15_14 = 0x9, b21_16_5_0 = 0x7ff, b13_8 = 0x20 and no flags,
// the bytes are 0x9f, 0x60, 0x3f. A b13_8 above 0x3f loses its top two bits.
Transfer dac_cfg_transfer(std::uint8_t command, const STDAC_CFG& in) {
  std::uint32_t run = place(0, in.b23_22_15_14, 2, 22, 2);
  run = place(run, in.b23_22_15_14, 0, 14, 2);
  run = place(run, in.b21_16_5_0, 6, 16, 6);
  run = place(run, in.b13_8, 0, 8, 6);
  run = place(run, in.b21_16_5_0, 0, 0, 6);
  const auto low = static_cast<std::uint8_t>(
      byte_of(run, 0) | flag_byte(in.b7, 7) | flag_byte(in.b6, 6));
  return write(command, {byte_of(run, 2), byte_of(run, 1), low});
}

// The low two bits of b9_0 go in the first byte and the upper eight in the second: 0x205 with b15
// = 0 sends 0x01, 0x81.
Transfer dac_aux_transfer(std::uint8_t command, const STDAC_AUX& in) {
  std::uint32_t run = place(0, in.b9_0, 0, 8, 2);
  run = place(run, in.b9_0, 2, 0, 8);
  const auto high =
      static_cast<std::uint8_t>(byte_of(run, 1) | flag_byte(in.b15, 7));
  return write(command, {high, byte_of(run, 0)});
}

std::vector<Transfer> test_register_transfers(
    const PLLTest& pll, const DACTest01& dac0, const DACTest01& dac1,
    const DACTest23& dac2, const DACTest23& dac3, const Functional_test& func) {
  // Bits pushed past bit 7 are dropped: 0x81 shifted by 1 gives 0x02.
  const auto shifted = [](std::uint8_t v, unsigned bit) {
    return static_cast<std::uint8_t>((static_cast<unsigned>(v) << bit) & 0xff);
  };
  return {
      write(0x10, {static_cast<std::uint8_t>(flag_byte(pll.b7, 7) |
                                             flag_byte(pll.b6, 6))}),
      write(0x11, {shifted(dac0.b7_1, 1)}),
      write(0x12, {shifted(dac1.b7_1, 1)}),
      write(0x13, {static_cast<std::uint8_t>(shifted(dac2.b7_5, 5) |
                                             shifted(dac2.b4_1, 1))}),
      write(0x14, {static_cast<std::uint8_t>(shifted(dac3.b7_5, 5) |
                                             shifted(dac3.b4_1, 1))}),
      write(0x19, {static_cast<std::uint8_t>(
                      flag_byte(func.b6, 6) | flag_byte(func.b5, 5) |
                      flag_byte(func.b4, 4) | func.b3_0)}),
  };
}

Transfer minus_transfer(const name& in) {
  return write(0x0f, {static_cast<std::uint8_t>(flag_byte(in.b1, 1) |
                                                flag_byte(in.b0, 0))});
}

std::uint32_t divisor(std::uint32_t clock, std::uint8_t multiplier_code) {
  const std::uint64_t k = multiplier_code == 0   ? 2
                          : multiplier_code == 1 ? 4
                                                 : 8;
  // Widened to 64 bits and reduced modulo 2^32, so the wrap is explicit; a result of 0 is what the
  // caller treats as refused.
  return static_cast<std::uint32_t>((k * clock) % (std::uint64_t{1} << 32));
}

std::uint32_t tuning_word(std::int32_t frequency, std::uint32_t divisor) {
  // frequency x 2^32 fits a signed 64-bit value; a positive divisor cannot
  // overflow the division.
  const std::int64_t dividend = std::int64_t{frequency} * 4294967296LL;
  // The divisor must not be 0. Division truncates toward zero: frequency -1 with divisor 3 gives
  // -1431655765, sent as 0xaaaaaaab.
  const std::int64_t quotient = dividend / std::int64_t{divisor};
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(quotient) &
                                    0xffffffffULL);
}

// Yields 21 + 5 = 26 commands, and their order fixes which register lands at which index of
// rdVRX_5120.
std::vector<std::uint8_t> read_back_commands() {
  std::vector<std::uint8_t> commands;
  for (unsigned address = 0x00; address <= 0x1d; ++address)
    if (address <= 0x14 || address >= 0x19)
      commands.push_back(static_cast<std::uint8_t>(0x80U | address));
  return commands;
}

}  // namespace vrxfuzz
