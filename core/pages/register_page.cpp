/*
 * Renders a RegisterPage as HTML text in two views of the same data: a bit map with a row per
 * register, and a table per run with its fields decoded. register_page_html joins the heading, the
 * summary, the RegisterRow rows and the field sections. The registers read decide which rows and
 * sections appear; the bytes written are only compared with them. A run is decoded only when all
 * its registers were read, since a field may span several of them.
 */
#include "pages/register_page.h"

#include <optional>
#include <vector>

#include "page_style.h"
#include "readback/register_listing.h"
#include "registers/register_layout.h"
#include "text/numbers.h"

namespace vrxcore {

namespace {

namespace blocks = vrx::blocks;
using Values = std::map<std::uint8_t, std::uint8_t>;

// Applied to the adapter, time and source texts, which come from the caller. Each character is
// replaced once in a single pass, so the '&' of an entity just written is not escaped again.
std::string html_text(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string bit_range(unsigned msb, unsigned lsb) {
  return msb == lsb ? std::to_string(msb)
                    : std::to_string(msb) + ".." + std::to_string(lsb);
}

// Bits msb..lsb of byte as digits, bit msb first.
std::string digits(std::uint8_t byte, unsigned msb, unsigned lsb) {
  std::string text;
  // The test comes before the decrement, so the unsigned counter handles bit 0 and still stops.
  // Bits 4..2 of 0xb3 (10110011) give "100".
  for (unsigned bit = msb + 1; bit-- > lsb;)
    text += ((static_cast<unsigned>(byte) >> bit) & 1U) != 0 ? '1' : '0';
  return text;
}

std::optional<std::uint8_t> value_at(const Values& values,
                                     std::uint8_t address) {
  const auto found = values.find(address);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

// The limit a writer of the run at address sets on the field: the block's
// own, or write_reg's where it limits otherwise.
bool limited_by_a_writer(std::uint8_t address, std::string_view field) {
  // One address can be described both by a block's run and by a full write step, with different
  // limits, so the search goes through both lists and does not stop at the first run that matches
  // the address.
  std::vector<const blocks::Run*> writers(blocks::kRuns.begin(),
                                          blocks::kRuns.end());
  for (const blocks::FullWriteStep& step : blocks::kFullWriteSteps)
    writers.push_back(step.run);
  for (const blocks::Run* run : writers)
    if (run->address == address)
      for (const blocks::Field& f : run->fields)
        if (f.name() == field && f.written_back()) return true;
  return false;
}

std::string field_class(const RunLayout& run, const blocks::Field& field) {
  // The limit is tested first, so a flag that has one is shown as "limited", not "flag".
  if (limited_by_a_writer(run.address, field.name())) return "limited";
  return field.kind == blocks::FieldKind::kFlag ? "flag" : "value";
}

// A run decoded from values, or nullopt when one of its registers is not
// among them.
std::optional<DecodedRun> decode(const RunLayout& run, const Values& values) {
  // Collected in the order of run_registers, the order in which the data bytes are sent, as
  // decode_run takes them.
  std::vector<std::uint8_t> bytes;
  for (const std::uint8_t reg : run_registers(run)) {
    const auto value = value_at(values, reg);
    if (!value) return std::nullopt;
    bytes.push_back(*value);
  }
  return decode_run(run, bytes);
}

// What the run holds once written: the bytes written where the write reached
// its registers, those read elsewhere.
Values as_written(const RegisterPage& page) {
  // Starting from the bytes read lets a run that was written only in part still be decoded: the
  // registers not written carry the same bits on both sides and so cannot show a difference.
  Values values = page.read;
  for (const auto& [address, value] : page.written) values[address] = value;
  return values;
}

// Gives nullopt both for a run that could not be decoded and for a name the run does not have.
std::optional<std::uint32_t> field_value(const std::optional<DecodedRun>& run,
                                         std::string_view name) {
  if (!run) return std::nullopt;
  for (const DecodedField& field : run->fields)
    if (field.name == name) return field.value;
  return std::nullopt;
}

// One register's row of the picture.
class RegisterRow {
 public:
  // register_page_html makes rows only for addresses in page.read, so the fallback to 0 is not
  // used there. The run is null for a register that belongs to none, which name_cell and bit_cells
  // must test before they use it.
  RegisterRow(const RegisterPage& page, std::uint8_t address)
      : page_(page),
        address_(address),
        read_(value_at(page.read, address).value_or(0)),
        written_(value_at(page.written, address)),
        run_(run_of_register(address)) {}

  std::string html() const {
    const bool compare = page_.kind != PageKind::kRead;
    std::string row = "<tr id=\"r" + hex(address_) + "\"" +
                      (differs() ? " class=\"differs\"" : "") +
                      "><th class=\"address\">" + hex(address_) + "</th>" +
                      name_cell() + bit_cells() + "<td class=\"byte\">" +
                      hex(read_) + "</td>";
    if (compare) {
      // Three cases: not written gives a dash, written and equal gives the plain byte, written and
      // different gives the marked byte. The dash keeps "not written" apart from a written 0.
      if (!written_)
        row += "<td class=\"byte\">&ndash;</td>";
      else if (*written_ == read_)
        row += "<td class=\"byte\">" + hex(*written_) + "</td>";
      else
        row += "<td class=\"byte differs\">" + hex(*written_) +
               "<span class=\"wrote\">differs</span></td>";
    }
    return row + "</tr>\n";
  }

  // False for a register that was not written, whatever it reads.
  bool differs() const { return written_ && *written_ != read_; }

 private:
  std::string name_cell() const {
    if (run_ == nullptr)
      return "<th class=\"name\">&ndash;<small>no fields</small></th>";
    // The link's target is the section id that field_sections makes from the same run name, so the
    // two must change together.
    std::string cell = "<th class=\"name\"><a href=\"#" +
                       std::string(run_->name) + "\">" +
                       std::string(run_->name) + "</a>";
    // In a run of two data bytes the register sent first has index 0 and shows "run bits 15..8,
    // data byte 1 of 2"; a run of one byte needs no such note.
    if (run_->data_bytes > 1) {
      cell += "<small>run bits " + bit_range(high(), low()) + ", data byte " +
              std::to_string(index() + 1) + " of " +
              std::to_string(run_->data_bytes) + "</small>";
    }
    return cell + "</th>";
  }

  // The register's place in its run: sent index-th, holding run bits
  // high()..low().
  unsigned index() const {
    // The search has no end test: it relies on run_ being the run that holds address_, and must
    // not be called when run_ is null. The same goes for low() and high().
    const std::vector<std::uint8_t> registers = run_registers(*run_);
    unsigned i = 0;
    while (registers[i] != address_) ++i;
    return i;
  }
  // The first byte sent holds the highest bits: with two data bytes, index 0 gives (2 - 1 - 0) * 8
  // = 8 and index 1 gives 0.
  unsigned low() const { return (run_->data_bytes - 1U - index()) * 8U; }
  unsigned high() const { return low() + 7U; }

  // Register bits msb..lsb as read; where the bits written differ, *differ
  // is set and *wrote says what they were.
  std::string bits_held(unsigned msb, unsigned lsb, bool* differ,
                        std::string* wrote) const {
    // Compares only the digits asked for, not the whole byte, so a difference marks just the cells
    // it touches. With 0xb3 written and 0xa3 read, only bit 4 differs, and only the cell that
    // covers it is marked.
    const std::string read = digits(read_, msb, lsb);
    *differ = false;
    wrote->clear();
    if (written_ && digits(*written_, msb, lsb) != read) {
      *differ = true;
      *wrote = "<span class=\"wrote\">wrote " + digits(*written_, msb, lsb) +
               "</span>";
    }
    return "<code class=\"bits\">" + read + "</code>";
  }

  // Bits msb..lsb that no field owns, in one cell.
  std::string unused_cell(unsigned msb, unsigned lsb) const {
    bool differ = false;
    std::string wrote;
    const std::string held = bits_held(msb, lsb, &differ, &wrote);
    // The colspan must equal the number of bits covered, so that a row always fills the eight bit
    // columns.
    const unsigned span = msb - lsb + 1U;
    return std::string("<td") +
           (span > 1 ? " colspan=\"" + std::to_string(span) + "\"" : "") +
           " class=\"unused" + (differ ? " differs" : "") + "\">" + held +
           wrote + "</td>";
  }

  std::string bit_cells() const {
    if (run_ == nullptr) return unused_cell(7, 0);
    // Decoded from the bytes read, so the value in a cell is the one read back even on a page that
    // compares.
    const std::optional<DecodedRun> decoded = decode(*run_, page_.read);
    // Each bit's field and slice, or none.
    struct Owner {
      const blocks::Field* field = nullptr;
      const blocks::BitSlice* slice = nullptr;
    };
    // Indexed by register bit, 0 to 7, whereas slices are given in run bits. Subtracting low()
    // converts: in the register that holds run bits 15..8, run bit 9 is entry 1. Bits outside
    // low()..high() belong to another register's row.
    Owner owners[8];
    for (const blocks::Field& field : run_->fields)
      for (const blocks::BitSlice& slice : field.used_slices())
        for (unsigned bit = slice.lsb; bit <= slice.msb; ++bit)
          if (bit >= low() && bit <= high())
            owners[bit - low()] = {&field, &slice};
    std::string cells;
    // Walks from bit 7 down, one cell per step. Neighbouring bits join only when they share the
    // same slice, not just the same field, because field_cell works out value bits from a single
    // slice.
    for (unsigned bit = 8; bit-- > 0;) {
      const Owner owner = owners[bit];
      if (owner.field == nullptr) {
        cells += unused_cell(bit, bit);
        continue;
      }
      // The slice's bits in this register: bit down to bottom.
      unsigned bottom = bit;
      while (bottom > 0 && owners[bottom - 1].slice == owner.slice) --bottom;
      cells += field_cell(*owner.field, *owner.slice, bit, bottom, decoded);
      // The loop's own decrement then moves on to the bit below: after a field in bits 4..2 the
      // next cell starts at bit 1.
      bit = bottom;
    }
    return cells;
  }

  // top..bottom: register bits of one slice of field.
  std::string field_cell(const blocks::Field& field,
                         const blocks::BitSlice& slice, unsigned top,
                         unsigned bottom,
                         const std::optional<DecodedRun>& decoded) const {
    const unsigned span = top - bottom + 1U;
    std::string label = "<b>" + std::string(field.name()) + "</b>";
    // A cell narrower than its field holds only a part of the value, so it says which part.
    if (span != field.width()) {
      // bottom + low() is the cell's lowest run bit, and its distance from slice.lsb is added to
      // the slice's lowest value bit. For a slice from run bit 6 with value_lsb 0, in the register
      // of run bits 15..8, this is 0 + 0 + 8 - 6 = 2, so eight bits show as "9..2". Adding before
      // subtracting keeps the unsigned sum from wrapping.
      const unsigned value_low = slice.value_lsb + bottom + low() - slice.lsb;
      label += "<small>value bits " +
               bit_range(value_low + span - 1U, value_low) + "</small>";
    }
    bool differ = false;
    std::string wrote;
    label += bits_held(top, bottom, &differ, &wrote);
    // A field of one bit is already shown in full by its digit. A wider one gets its whole value,
    // even in a cell that holds a part of it, provided every register of the run was read.
    if (const auto value = field_value(decoded, field.name());
        value && field.width() > 1)
      label += "= " + format_field_value(*value, field.width());
    label += wrote;
    return "<td colspan=\"" + std::to_string(span) + "\" class=\"" +
           field_class(*run_, field) + (differ ? " differs" : "") + "\">" +
           label + "</td>";
  }

  // Held by reference, so the page must outlive the row.
  const RegisterPage& page_;
  std::uint8_t address_;
  std::uint8_t read_;
  std::optional<std::uint8_t> written_;
  const RunLayout* run_;
};

// Per run read back: its fields, decoded, and as written.
std::string field_sections(const RegisterPage& page) {
  const bool compare = page.kind != PageKind::kRead;
  // Merged once for all runs; the loop below decodes each run from both maps.
  const Values written = as_written(page);
  std::string text;
  for (const RunLayout* run : register_runs()) {
    const std::optional<DecodedRun> read = decode(*run, page.read);
    if (!read) continue;
    const std::optional<DecodedRun> wrote = decode(*run, written);
    // True when at least one register of the run was written. Without this test the merged map
    // would show a run nobody wrote as written with the values read.
    bool reached = false;
    for (const std::uint8_t reg : run_registers(*run))
      reached = reached || page.written.count(reg) != 0;
    text += "<section id=\"" + std::string(run->name) + "\"><h3>" +
            std::string(run->name) + "</h3>\n<table class=\"fields\"><tr>" +
            "<th>Field</th><th>Run bits</th><th>Read</th>" +
            (compare ? "<th>Written</th>" : "") + "</tr>\n";
    for (const DecodedField& field : read->fields) {
      std::string bits;
      // A field in several slices lists each of them, as in "15..8, 3".
      for (const blocks::Field& f : run->fields)
        if (f.name() == field.name)
          for (const blocks::BitSlice& slice : f.used_slices())
            bits +=
                (bits.empty() ? "" : ", ") + bit_range(slice.msb, slice.lsb);
      const std::string shown = format_field_value(field.value, field.width);
      // For a run not reached, value is empty and wrote_value falls back to the value read, so
      // differ is false and the cell becomes a dash.
      const auto value = reached ? field_value(wrote, field.name)
                                 : std::optional<std::uint32_t>();
      const std::uint32_t wrote_value = value.value_or(field.value);
      const bool differ = compare && wrote_value != field.value;
      text += std::string(differ ? "<tr class=\"differs\">" : "<tr>") +
              "<td><code>" + std::string(field.name) + "</code></td><td>" +
              bits + "</td><td>" + shown + "</td>";
      if (compare && !value)
        text += "<td>&ndash;</td>";
      else if (compare && !differ)
        text += "<td>" + shown + "</td>";
      else if (differ)
        text += "<td class=\"differs\">" +
                format_field_value(wrote_value, field.width) +
                "<span class=\"wrote\">differs</span></td>";
      text += "</tr>\n";
    }
    text += "</table></section>\n";
  }
  return text;
}

std::string title(PageKind kind) {
  switch (kind) {
    case PageKind::kVerify:
      return "VRX5120 register table written and read back";
    case PageKind::kWrite:
      return "VRX5120 configuration written and read back";
    // Leaves the switch for the return below, so the function returns a title for any value of
    // kind.
    case PageKind::kRead:
      break;
  }
  return "VRX5120 registers read back";
}

std::string summary(const RegisterPage& page) {
  std::string text = "<p>" + std::to_string(page.read.size()) +
                     " registers read with <code>read_reg</code> from " +
                     html_text(page.adapter);
  if (!page.when.empty()) text += " at " + html_text(page.when);
  text += ".</p>\n";
  if (page.kind == PageKind::kRead) return text;
  // Counts registers, not fields, so it can be lower than the number of marked fields: one
  // differing byte may touch several.
  const std::size_t differ = differing_registers(page);
  text += "<p><code>" + html_text(page.source) + "</code> wrote " +
          std::to_string(page.written.size()) + " registers (" +
          (page.kind == PageKind::kVerify
               ? "with <code>load_excel</code>, a row each"
               : "with <code>write_reg</code>") +
          "): ";
  if (differ == 0)
    text += "all read back as written.</p>\n";
  else
    text += "<strong class=\"wrote\">" + std::to_string(differ) +
            " read back differently</strong>, marked in red.</p>\n";
  return text;
}

}  // namespace

std::size_t differing_registers(const RegisterPage& page) {
  std::size_t differ = 0;
  // A register that was written but not read gives an empty optional, which is unequal to any
  // value, 0 included, and so counts as differing.
  for (const auto& [address, value] : page.written)
    if (value_at(page.read, address) != value) ++differ;
  return differ;
}

std::string register_page_html(const RegisterPage& page) {
  const bool compare = page.kind != PageKind::kRead;
  std::string rows;
  // The map is ordered by key, so the rows come out in ascending address order.
  for (const auto& [address, value] : page.read)
    rows += RegisterRow(page, address).html();
  // The style text goes in unescaped, since entities are not decoded inside a style element. The
  // table head must keep the columns that RegisterRow::html writes: address, name, eight bits, the
  // byte read and, when comparing, the byte written. The colours of the key are inline and are not
  // taken from kRegisterPageCss.
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta "
         "charset=\"utf-8\">\n<title>" +
         title(page.kind) + "</title>\n<style>\n" +
         std::string(kRegisterPageCss) + "</style>\n</head>\n<body>\n<h1>" +
         title(page.kind) + "</h1>\n" + summary(page) +
         "<p>Bit 7 first; each field spans its bits under its name, with the "
         "bits it holds in this register and its value. A run of several "
         "data bytes sends its highest run bits first, from the register "
         "with the highest address.</p>\n"
         "<p class=\"key\"><span style=\"background:#cfe3ff\">flag</span>\n"
         "<span style=\"background:#d6f5d6\">value</span>\n"
         "<span style=\"background:#ffe2b8\">value with a limit</span>\n"
         "<span style=\"background:#eee\">no field</span>" +
         (compare ? "\n<span class=\"wrote\">reads back otherwise than "
                    "written</span>"
                  : "") +
         "</p>\n<h2>Registers</h2>\n<table class=\"map\">\n<tr><th>Address</"
         "th><th>Register</th><th>7</th><th>6</th><th>5</th><th>4</th><th>3</"
         "th><th>2</th><th>1</th><th>0</th><th>Read</th>" +
         (compare ? "<th>Written</th>" : "") + "</tr>\n" + rows +
         "</table>\n<h2>Fields decoded</h2>\n" + field_sections(page) +
         "</body>\n</html>\n";
}

}  // namespace vrxcore
