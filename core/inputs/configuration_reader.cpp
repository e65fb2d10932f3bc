#include "inputs/configuration_reader.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "text/core_error.h"
#include "text/printable.h"

namespace vrxcore {

namespace {

using nlohmann::json;

constexpr std::size_t kLongestParseError = 300;

bool written_as_integer(const std::string& text) {
  const std::size_t digits = !text.empty() && text.front() == '-' ? 1 : 0;
  return text.size() > digits &&
         text.find_first_not_of("0123456789", digits) == std::string::npos;
}

// Walks the text for the parser and tells how far it has read: the parser
// itself reports no position with its events.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator(const char* at, const char** furthest)
      : at_(at), furthest_(furthest) {}
  reference operator*() const { return *at_; }
  CountingIterator& operator++() {
    *furthest_ = ++at_;
    return *this;
  }
  bool operator==(const CountingIterator& other) const {
    return at_ == other.at_;
  }
  bool operator!=(const CountingIterator& other) const {
    return at_ != other.at_;
  }

 private:
  const char* at_;
  const char** furthest_;
};

// Numbers beyond a double by where they start in the text.
using Overflows = std::map<std::size_t, std::string>;

// Numbers beyond a double read past before the rest is left unchecked.
constexpr std::size_t kMostOverflows = 20;

class ConfigurationSax {
 public:
  // overflows: numbers beyond a double that an earlier reading found, by
  // where they start, written over by "null" and blanks in text.
  ConfigurationSax(const std::string& text, const std::string& name,
                   const std::string& records_hint, const Overflows& overflows,
                   bool may_restart)
      : text_(text),
        name_(name),
        hint_(records_hint),
        overflows_(overflows),
        may_restart_(may_restart),
        read_(text.data()) {}

  const char** cursor() { return &read_; }
  std::vector<ConfigRecord> take() { return std::move(records_); }
  // A number beyond a double, where it starts, when the reading stopped at
  // one that is a field's value.
  const std::optional<std::pair<std::size_t, std::string>>& overflow() const {
    return overflow_;
  }

  // Depth 1 is the document's object, 2 a record's, deeper ones are values
  // no field takes.
  bool start_object(std::size_t) {
    if (depth_ == 1) {
      records_.back().is_object = true;
    } else if (depth_ >= 2) {
      other_value(depth_ == 2 ? "{...}" : "");
    }
    open_objects_.emplace_back();
    ++depth_;
    return true;
  }
  bool end_object() {
    open_objects_.pop_back();
    --depth_;
    return true;
  }
  bool start_array(std::size_t) {
    not_document_object();
    other_value("[...]");
    ++depth_;
    open_objects_.emplace_back();  // an array has no keys: stays empty
    return true;
  }
  bool end_array() { return end_object(); }

  bool key(std::string& key) {
    const int line = current_line();
    auto& keys = open_objects_.back();
    if (const auto first = keys.find(key); first != keys.end())
      throw bad_input(name_ + ":" + std::to_string(line) + ": " + path(key) +
                      " is given twice (first at line " +
                      std::to_string(first->second) + ")")
          .at_line(line)
          .naming(field_path(key));
    keys.emplace(key, line);
    if (depth_ == 1) records_.push_back({key, line, false, {}});
    if (depth_ == 2) records_.back().fields.push_back({key, line, {}});
    return true;
  }

  bool null() {
    // One written over: its field gets the number as it was written.
    const std::size_t at = static_cast<std::size_t>(read_ - text_.data());
    if (auto after = overflows_.upper_bound(at); after != overflows_.begin()) {
      const auto& [start, written] = *std::prev(after);
      if (start + 4 <= at && at <= start + written.size())
        return written_as_integer(written) ? beyond_64_bits(written)
                                           : other_value(written);
    }
    return other_value("null");
  }
  bool boolean(bool value) {
    if (!field_value()) return true;
    ConfigValue& v = records_.back().fields.back().value;
    v.kind = ConfigValue::Kind::kBoolean;
    v.boolean = value;
    v.text = value ? "true" : "false";
    return true;
  }
  bool number_integer(std::int64_t value) {
    if (!field_value()) return true;
    ConfigValue& v = records_.back().fields.back().value;
    v.kind = ConfigValue::Kind::kInteger;
    v.fits_int64 = true;
    v.integer = value;
    v.text = std::to_string(value);
    return true;
  }
  bool number_unsigned(std::uint64_t value) {
    if (!field_value()) return true;
    ConfigValue& v = records_.back().fields.back().value;
    v.kind = ConfigValue::Kind::kInteger;
    v.fits_int64 = value <= static_cast<std::uint64_t>(INT64_MAX);
    v.integer = v.fits_int64 ? static_cast<std::int64_t>(value) : 0;
    v.text = std::to_string(value);
    return true;
  }
  bool number_float(double, const std::string& written) {
    // Beyond 64 bits (99999999999999999999): still a whole number.
    if (written_as_integer(written)) return beyond_64_bits(written);
    return other_value(written);
  }
  bool string(std::string& value) {
    if (!field_value()) return true;
    ConfigValue& v = records_.back().fields.back().value;
    v.kind = ConfigValue::Kind::kString;
    v.text = value;
    return true;
  }
  bool binary(json::binary_t&) { return other_value("binary"); }

  bool parse_error(std::size_t position, const std::string& last_token,
                   const json::exception& error) {
    // A number beyond a double: a whole number of any length is told as too
    // large for its field by the checks, the rest (1e400) named like any
    // other bad value. The parser stops here; the text is read again with
    // it written over, up to kMostOverflows times, then it is told at once.
    if (error.id == 406 && depth_ == 2 && !records_.empty() &&
        !records_.back().fields.empty()) {
      // Read again with it written over, to check the fields after it too.
      const std::size_t start =
          last_token.size() >= 4
              ? text_.rfind(last_token, std::min(position, text_.size()))
              : std::string::npos;
      if (may_restart_ && start != std::string::npos) {
        overflow_.emplace(start, last_token);
        return false;
      }
      if (!written_as_integer(last_token)) throw bad_value(last_token);
      const ConfigRecord& record = records_.back();
      const ConfigField& field = record.fields.back();
      throw bad_input(name_ + ":" + std::to_string(field.line) + ": " +
                      printable(record.key) + ": " + printable(field.key) +
                      " " + printable(last_token) + " does not fit the field")
          .at_line(field.line)
          .naming(record.key + "." + field.key);
    }
    // The line of the bad byte, the last one read (the parser's own line
    // counts a newline that is the bad byte into the next line).
    const std::size_t bad =
        std::min(position == 0 ? 0 : position - 1, text_.size());
    const auto line =
        1 + std::count(text_.begin(),
                       text_.begin() + static_cast<std::ptrdiff_t>(bad), '\n');
    // Its text without its own position; it quotes what it last read,
    // which may be a whole long string.
    std::string reason = error.what();
    if (const auto at = reason.find("parse error at line");
        at != std::string::npos)
      if (const auto colon = reason.find(": ", at); colon != std::string::npos)
        reason = reason.substr(colon + 2);
    throw bad_input(name_ + ":" + std::to_string(line) + ": not valid JSON: " +
                    printable(reason, kLongestParseError))
        .at_line(static_cast<int>(line));
  }

 private:
  int current_line() {
    while (counted_ < read_) {
      if (*counted_ == '\n') ++line_;
      ++counted_;
    }
    return line_;
  }

  // The record or RECORD.FIELD a key names, as written.
  std::string field_path(const std::string& key) const {
    if (depth_ == 1) return key;
    if (depth_ == 2) return records_.back().key + "." + key;
    return records_.back().key + "." + records_.back().fields.back().key;
  }

  std::string path(const std::string& key) const {
    std::string text;
    if (depth_ >= 2) text = records_.back().key + ".";
    if (depth_ >= 3 && !records_.back().fields.empty())
      text += records_.back().fields.back().key + ".";
    return text + (depth_ > 3 ? "..." : "") + printable(key);
  }

  // A value straight inside the document's object: the record is no object.
  void not_document_object() {
    if (depth_ == 0)
      throw bad_input(name_ + ": must be an object with the records" + hint_);
  }

  // Whether the value now read is a field's value (not one inside it).
  bool field_value() {
    not_document_object();
    if (depth_ == 1) {
      const ConfigRecord& record = records_.back();
      throw bad_input(name_ + ":" + std::to_string(record.line) + ": " +
                      printable(record.key) +
                      ": must be an object of field: value")
          .at_line(record.line)
          .naming(record.key);
    }
    return depth_ == 2;
  }

  bool beyond_64_bits(const std::string& written) {
    if (!field_value()) return true;
    ConfigValue& v = records_.back().fields.back().value;
    v.kind = ConfigValue::Kind::kInteger;
    v.fits_int64 = false;
    v.beyond_64_bits = true;
    v.text = written;
    return true;
  }

  bool other_value(const std::string& written) {
    if (field_value()) {
      if (written.empty()) return true;
      ConfigValue& v = records_.back().fields.back().value;
      v.kind = ConfigValue::Kind::kOther;
      v.text = written;
    }
    return true;
  }

  CoreError bad_value(const std::string& written) const {
    const ConfigRecord& record = records_.back();
    const ConfigField& field = record.fields.back();
    return bad_input(name_ + ":" + std::to_string(field.line) + ": " +
                     printable(record.key) + ": " + printable(field.key) +
                     " must be a whole number (or a \"0x..\" string), not " +
                     printable(written))
        .at_line(field.line)
        .naming(record.key + "." + field.key);
  }

  const std::string& text_;
  const std::string& name_;
  const std::string& hint_;
  const Overflows& overflows_;
  const bool may_restart_;
  std::optional<std::pair<std::size_t, std::string>> overflow_;
  const char* read_;
  const char* counted_ = text_.data();
  int line_ = 1;
  int depth_ = 0;
  std::vector<std::map<std::string, int>> open_objects_;  // key -> line
  std::vector<ConfigRecord> records_;
};

// The parser takes a NUL byte between tokens for the end of the text:
// whatever follows it would go unread.
void check_no_nul(const std::string& text, const std::string& name,
                  bool whole) {
  if (const auto nul = text.find('\0'); whole && nul != std::string::npos) {
    const auto line =
        1 + std::count(text.begin(),
                       text.begin() + static_cast<std::ptrdiff_t>(nul), '\n');
    throw bad_input(name + ":" + std::to_string(line) +
                    ": not valid JSON: more after the end of the document")
        .at_line(static_cast<int>(line));
  }
}

}  // namespace

std::vector<ConfigRecord> read_configuration_json(
    const std::string& text, const std::string& name,
    const std::string& records_hint) {
  // The parser stops at a number beyond a double (1e400): the text is read
  // again with it written over by "null" and blanks, which its field takes
  // for the number as written.
  Overflows overflows;
  std::string written_over;
  for (;;) {
    const std::string& read = overflows.empty() ? text : written_over;
    ConfigurationSax sax(read, name, records_hint, overflows,
                         overflows.size() < kMostOverflows);
    const char* begin = read.data();
    const char* end = begin + read.size();
    const bool whole = json::sax_parse(CountingIterator(begin, sax.cursor()),
                                       CountingIterator(end, sax.cursor()),
                                       &sax, json::input_format_t::json, true,
                                       /*ignore_comments=*/true);
    if (const auto& overflow = sax.overflow()) {
      const auto& [start, written] = *overflow;
      if (overflows.empty()) written_over = text;
      written_over.replace(start, written.size(),
                           "null" + std::string(written.size() - 4, ' '));
      overflows.emplace(start, written);
      continue;
    }
    check_no_nul(text, name, whole);
    return sax.take();
  }
}

}  // namespace vrxcore
