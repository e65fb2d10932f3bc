#include "registers/sent_runs.h"

#include "blocks/pack.h"

namespace vrxcore {

namespace blocks = vrx::blocks;

std::vector<SentRun> packed_runs(std::string_view block,
                                 const CallRecords& records) {
  std::vector<SentRun> runs;
  const RunLayout* single = run_of_block(block);
  const std::span<const blocks::Run* const> all =
      single != nullptr
          ? std::span<const blocks::Run* const>(&single, 1)
          : std::span<const blocks::Run* const>(blocks::kTestRegisterRuns);
  for (const blocks::Run* run : all) {
    const std::span<const unsigned char> in = input_record(records, *run);
    std::vector<unsigned char> record(in.begin(), in.end());
    blocks::limit_record(*run, record);
    const vrx::spi::RegisterRun packed = blocks::pack_record(*run, record);
    runs.push_back(
        {run, std::vector<std::uint8_t>(packed.data.begin(),
                                        packed.data.begin() + packed.count)});
  }
  return runs;
}

std::vector<DroppedBits> dropped_bits(
    const CallRecords& records, const std::vector<const RecordField*>& fields,
    const std::vector<SentRun>& sent) {
  std::vector<DroppedBits> dropped;
  for (const SentRun& run : sent) {
    const DecodedRun decoded = decode_run(*run.run, run.data);
    for (const RecordField* field : fields) {
      if (field->run != run.run || field->packed_as == nullptr) continue;
      const unsigned width = field->packed_as->width();
      const auto given =
          static_cast<std::uint64_t>(field_value(records, *field));
      const std::uint64_t mask =
          width >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1U;
      if (given <= mask) continue;  // negative ones too are above it
      for (const DecodedField& got : decoded.fields)
        if (got.name == field->packed_as->name())
          dropped.push_back({field, field_value(records, *field), got.value});
    }
  }
  return dropped;
}

}  // namespace vrxcore
