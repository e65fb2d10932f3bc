/*
 * Maps a block's name to its library export, calls it with the matching records from CallRecords,
 * and collects the bytes that its output record reports. Each branch passes a zeroed output
 * record, calls the export and only then reads the record. The export's result is handed back
 * unjudged, with a source that tells the caller how to read it.
 */
#include "block_calls.h"

namespace vrxtool {

namespace {

using Bytes = std::vector<std::uint8_t>;

// For exports whose result is FTCSPI's status alone. The bytes are handed back whatever that
// status is, so their presence does not mean that the call succeeded.
BlockCallResult done(std::int32_t result, Bytes sent) {
  return {result, ResultSource::kFtcspiOnly, std::move(sent)};
}

Bytes bytes_of(const OUTCTRL& out) { return {out.command, out.bits7_0}; }
Bytes bytes_of(const OUTDAC_CFG& out) {
  return {out.command, out.bits23_16, out.bits15_8, out.bits7_0};
}
// The auxiliary output record holds its data bytes in reverse order.
Bytes bytes_of(const OUTDAC_AUX& out) {
  // Read high byte first, as for the other records: data 0x0123 gives the command, 0x01, 0x23.
  return {out.command, out.bits15_8, out.bits7_0};
}

}  // namespace

// The names are compared exactly, including case, so block must be spelled as in set_blocks().
BlockCallResult call_block(const LibraryApi& api, std::uint32_t handle,
                           std::string_view block, CallRecords& r) {
  if (block == "COMMon") {
    OUTCOMMon out{};
    const std::int32_t result = api.COMMon(handle, &r.common, &out);
    return done(result, bytes_of(out));
  }
  if (block == "TXCFG") {
    OUTTXCFG out{};
    const std::int32_t result = api.TXCFG(handle, &r.txcfg, &out);
    return done(result, bytes_of(out));
  }
  if (block == "PLLCFG") {
    OUTPLLCFG out{};
    const std::int32_t result = api.PLLCFG(handle, &r.pllcfg, &out);
    return done(result, bytes_of(out));
  }
  if (block == "FREQNCO") {
    OUTFREQNCO out{};
    const std::int32_t result =
        api.FREQNCO(handle, &r.freqnco, r.clock, r.multiplier_code, &out);
    std::optional<Bytes> sent;
    // On the zero-divisor result sent stays empty, so the caller does not take the zeroed record
    // for bytes that went out.
    if (result != VRX5120_ZERO_CLOCK_DIVISOR)
      sent = Bytes{out.command, out.bits31_24, out.bits23_16, out.bits15_8,
                   out.bits7_0};
    return {result, ResultSource::kFreqnco, sent};
  }
  if (block == "PHINCO") {
    OUTPHINCO out{};
    const std::int32_t result = api.PHINCO(handle, &r.phinco, &out);
    // Built here field by field, with the high data byte before the low one.
    return done(result, {out.command, out.bits15_8, out.bits7_0});
  }
  if (block == "DAC_A_CFG") {
    OUTDAC_A_CFG out{};
    const std::int32_t result = api.DAC_A_CFG(handle, &r.dac_a_cfg, &out);
    return done(result, bytes_of(out));
  }
  if (block == "DAC_B_CFG") {
    OUTDAC_B_CFG out{};
    const std::int32_t result = api.DAC_B_CFG(handle, &r.dac_b_cfg, &out);
    return done(result, bytes_of(out));
  }
  if (block == "DAC_A_AUX") {
    OUTDAC_A_AUX out{};
    const std::int32_t result = api.DAC_A_AUX(handle, &r.dac_a_aux, &out);
    return done(result, bytes_of(out));
  }
  if (block == "DAC_B_AUX") {
    OUTDAC_B_AUX out{};
    const std::int32_t result = api.DAC_B_AUX(handle, &r.dac_b_aux, &out);
    return done(result, bytes_of(out));
  }
  if (block == "DAC_Current") {
    // One call takes six input records and has no output record, so there are no bytes to hand
    // back.
    const std::int32_t result =
        api.DAC_Current(handle, &r.pll_test, &r.dac_test0, &r.dac_test1,
                        &r.dac_test2, &r.dac_test3, &r.functional_test);
    return {result, ResultSource::kFtcspiOnly, std::nullopt};
  }
  // Reached by every name not matched above, not just "minus": a block added to set_blocks()
  // without a branch here would call this export.
  return {api.minus(handle, &r.minus), ResultSource::kFtcspiOnly, std::nullopt};
}

}  // namespace vrxtool
