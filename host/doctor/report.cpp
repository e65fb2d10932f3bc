/*
 * Puts doctor's checks out in one of two forms, fixed when the Report is made. As text, add prints
 * and flushes each check at once; as JSON it only collects entries, and nothing is written until
 * fail or pass calls finish. A run therefore ends with one call of either, whose return value is
 * the exit status.
 */
#include "doctor/report.h"

#include <ostream>

#include "core/core_text.h"

namespace vrxtool::doctor {

namespace {

const char* outcome_word(Outcome outcome) {
  switch (outcome) {
    case Outcome::kOk:
      return "ok";
    case Outcome::kNote:
      return "note";
    case Outcome::kSkipped:
      return "skipped";
    case Outcome::kFailed:
      break;
  }
  return "FAILED";
}

}  // namespace

void Report::add(const Check& check) {
  if (json_) {
    nlohmann::ordered_json entry = {
        {"check", check.name},
        {"outcome", check.outcome == Outcome::kFailed
                        ? "failed"
                        : outcome_word(check.outcome)},
        {"text", utf8_or_escaped(check.text)}};
    // The keys of data stand beside the three fixed ones, not nested below them, so one named
    // check, outcome or text would replace the fixed value. Null data adds nothing.
    for (const auto& [key, value] : check.data.items()) entry[key] = value;
    checks_.push_back(entry);
    return;
  }
  out_ << outcome_word(check.outcome) << " " << check.name << ": "
       << printable_message(check.text) << "\n";
  for (const std::string& line : check.detail)
    out_ << "    " << printable_message(line) << "\n";
  out_.flush();
}

int Report::fail(const Failure& failure) {
  // Copied because the outcome must change: the USB checks throw theirs with kOk still set. It is
  // added before finish so that the JSON document includes it.
  Check check = failure.check();
  check.outcome = Outcome::kFailed;
  add(check);
  finish("failed", failure.status(), failure.to_do(), "");
  return failure.status();
}

int Report::pass(const std::string& note) {
  finish("passed", 0, "", note);
  return 0;
}

void Report::finish(const char* result, int status, const std::string& to_do,
                    const std::string& note) {
  if (json_) {
    // to_do and note start as null so that every document has both keys.
    nlohmann::ordered_json document = {{"result", result},
                                       {"exit_status", status},
                                       {"to_do", nullptr},
                                       {"note", nullptr},
                                       {"checks", checks_}};
    if (!to_do.empty()) document["to_do"] = utf8_or_escaped(to_do);
    if (!note.empty()) document["note"] = utf8_or_escaped(note);
    out_ << document.dump(2) << "\n";
    return;
  }
  if (!to_do.empty())
    out_ << "to do: " << printable_message(to_do) << "\n";
  else if (!note.empty())
    out_ << printable_message(note) << "\n";
  else
    out_ << "every check passed\n";
}

}  // namespace vrxtool::doctor
