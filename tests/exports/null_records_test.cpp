// A null pointer for any record an export reads or writes: the export
// returns VRX5120_NULL_RECORD before anything else (before FREQNCO's zero
// divisor too), sends nothing and leaves every other record as it was. One
// case per export and record argument; the other records sit on guard pages
// (read-only where the export only reads them) and hold bytes that are over
// every limit, so a write-back would show.
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/guarded_record.h"
#include "support/record_bytes.h"
#include "support/sim_test.h"

namespace vrxtest {
namespace {

template <typename T>
T pattern() {
  T record;
  auto* bytes = reinterpret_cast<std::uint8_t*>(&record);
  for (std::size_t i = 0; i < sizeof(T); ++i)
    bytes[i] = static_cast<std::uint8_t>(0xf0 + i);
  return record;
}

// One record argument: T is the pointee type as the prototype has it.
template <typename T>
class Slot {
  using Record = std::remove_const_t<T>;

 public:
  Slot() : record_(pattern<Record>()) {
    if constexpr (std::is_const_v<T>) record_.read_only();
  }
  T* pointer(bool null) { return null ? nullptr : record_.get(); }
  bool untouched() const {
    return bytes_of(record_.value()) == bytes_of(pattern<Record>()) &&
           record_.canary_intact();
  }

 private:
  GuardedRecord<Record> record_;
};

struct Outcome {
  std::int32_t result;
  bool others_untouched;
};

template <typename... R, typename Call, std::size_t... I>
Outcome call_with_null(std::size_t null_at, const Call& call,
                       std::index_sequence<I...>) {
  std::tuple<Slot<R>...> slots;
  const std::int32_t result = call(std::get<I>(slots).pointer(I == null_at)...);
  return {result, (std::get<I>(slots).untouched() && ...)};
}

struct NullCase {
  std::string what;  // export_argument
  std::function<Outcome()> run;
};
void PrintTo(const NullCase& c, std::ostream* os) { *os << c.what; }

template <typename Result, typename... Arguments>
constexpr std::size_t pointer_arguments(Result (*)(Arguments...)) {
  return (std::size_t{std::is_pointer_v<Arguments>} + ... + 0);
}

// Cases for some record arguments of an export; R... are their types, names
// their argument names, in the order of the call's parameters.
template <typename... R, typename Call>
void add_some(std::vector<NullCase>& cases, const char* export_name,
              const std::array<const char*, sizeof...(R)>& names, Call call) {
  for (std::size_t i = 0; i < sizeof...(R); ++i)
    cases.push_back({std::string(export_name) + "_" + names[i], [i, call] {
                       return call_with_null<R...>(
                           i, call, std::index_sequence_for<R...>{});
                     }});
}

// One case per record argument of kExport: R... are all its record types.
template <auto kExport, typename... R, typename Call>
void add(std::vector<NullCase>& cases, const char* export_name,
         const std::array<const char*, sizeof...(R)>& names, Call call) {
  static_assert(pointer_arguments(kExport) == sizeof...(R));
  add_some<R...>(cases, export_name, names, call);
}

std::vector<NullCase> every_record_argument() {
  std::vector<NullCase> cases;
  add<&COMMon, const STCOMMon, OUTCOMMon>(
      cases, "COMMon", {"in", "out"},
      [](auto... p) { return COMMon(kHandle, p...); });
  add<&TXCFG, STTXCFG, OUTTXCFG>(cases, "TXCFG", {"in", "out"}, [](auto... p) {
    return TXCFG(kHandle, p...);
  });
  add<&PLLCFG, STPLLCFG, OUTPLLCFG>(
      cases, "PLLCFG", {"in", "out"},
      [](auto... p) { return PLLCFG(kHandle, p...); });
  // Clock 0 as well: the null record is refused before the zero divisor.
  add<&FREQNCO, const STFREQNCO, OUTFREQNCO>(
      cases, "FREQNCO", {"in", "out"},
      [](const STFREQNCO* in, OUTFREQNCO* out) {
        return FREQNCO(kHandle, in, 0, 0, out);
      });
  add<&PHINCO, const STPHINCO, OUTPHINCO>(
      cases, "PHINCO", {"in", "out"},
      [](auto... p) { return PHINCO(kHandle, p...); });
  add<&DAC_A_CFG, STDAC_A_CFG, OUTDAC_A_CFG>(
      cases, "DAC_A_CFG", {"in", "out"},
      [](auto... p) { return DAC_A_CFG(kHandle, p...); });
  add<&DAC_B_CFG, STDAC_B_CFG, OUTDAC_B_CFG>(
      cases, "DAC_B_CFG", {"in", "out"},
      [](auto... p) { return DAC_B_CFG(kHandle, p...); });
  add<&DAC_A_AUX, STDAC_A_AUX, OUTDAC_A_AUX>(
      cases, "DAC_A_AUX", {"in", "out"},
      [](auto... p) { return DAC_A_AUX(kHandle, p...); });
  add<&DAC_B_AUX, STDAC_B_AUX, OUTDAC_B_AUX>(
      cases, "DAC_B_AUX", {"in", "out"},
      [](auto... p) { return DAC_B_AUX(kHandle, p...); });
  add<&write_reg, const STCOMMon, STTXCFG, STPLLCFG, const STFREQNCO,
      const STPHINCO, STDAC_A_CFG, STDAC_B_CFG, STDAC_A_AUX, STDAC_B_AUX>(
      cases, "write_reg",
      {"common", "txcfg", "pllcfg", "freqnco", "phinco", "dac_a_cfg",
       "dac_b_cfg", "dac_a_aux", "dac_b_aux"},
      [](auto... p) { return write_reg(kHandle, p...); });
  // The list is needed when read_all is 1.
  add<&read_reg, readVRX_5120, rdVRX_5120>(
      cases, "read_reg", {"value", "all"},
      [](readVRX_5120* value, rdVRX_5120* all) {
        return read_reg(kHandle, 0x01, value, 1, all);
      });
  add_some<readVRX_5120>(cases, "read_reg_one", {"value"},
                         [](readVRX_5120* value) {
                           return read_reg(kHandle, 0x01, value, 0, nullptr);
                         });
  add<&load_excel, const VRX_5120, ADDVAL>(
      cases, "load_excel", {"row", "echo"},
      [](auto... p) { return load_excel(kHandle, p...); });
  add<&DAC_Current, const PLLTest, const DACTest0, const DACTest1,
      const DACTest2, const DACTest3, const Functional_test>(
      cases, "DAC_Current",
      {"pll", "dac0", "dac1", "dac2", "dac3", "functional"},
      [](auto... p) { return DAC_Current(kHandle, p...); });
  add<&minus, const name>(cases, "minus", {"in"},
                          [](auto... p) { return minus(kHandle, p...); });
  return cases;
}

class NullRecordTest : public SimTest,
                       public testing::WithParamInterface<NullCase> {};

TEST_P(NullRecordTest, IsRefusedFirstWithNothingSentOrWritten) {
  const Outcome outcome = GetParam().run();
  EXPECT_EQ(outcome.result, VRX5120_NULL_RECORD);
  EXPECT_EQ(vrxsim_call_count(), 0u);
  EXPECT_TRUE(outcome.others_untouched);
}

struct NullCaseName {
  std::string operator()(const testing::TestParamInfo<NullCase>& param) const {
    return param.param.what;
  }
};

INSTANTIATE_TEST_SUITE_P(EveryRecordArgument, NullRecordTest,
                         testing::ValuesIn(every_record_argument()),
                         NullCaseName{});

}  // namespace
}  // namespace vrxtest
