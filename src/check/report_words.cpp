/*
 * Puts the report's values into words: enum names from constant tables, and short phrases for
 * lines, values, skipped files and directories. The phrase functions build on one another:
 * location wraps file_and_line in shown, value_words goes through quoted, and skip_words starts
 * from report_words and adds what is known about the host. Nothing here changes the report or
 * keeps state between calls, so the functions may be called in any order.
 */
#include <cstdio>

#include "check/report.h"
#include "config/config_reader.h"

namespace tolv::check {

namespace {

// words stays null where a row leaves it out, as in kFindingKinds; only tables that fill it in
// each row may be read through report_words.
template <typename Enum>
struct Name {
  Enum value;
  const char* json;
  const char* words = nullptr;  // in the text report, where it differs
};

// A linear search by value, so rows may stand in any order; count is deduced from the array.
template <typename Enum, std::size_t count>
const Name<Enum>& row(const Name<Enum> (&table)[count], Enum value) {
  for (const Name<Enum>& each : table) {
    if (each.value == value) return each;
  }
  return table[0];  // not reached: every value has its row
}

using K = FindingKind;
constexpr Name<FindingKind> kFindingKinds[] = {
    {K::illegal_zone, "illegal_zone"},
    {K::missing_directory, "missing_directory"},
    {K::include_loop, "include_loop"},
    {K::address_ignored, "address_ignored"},
    {K::near_keyword, "near_keyword"},
    {K::indented_keyword, "indented_keyword"},
    {K::long_line, "long_line"},
    {K::nul_in_line, "nul_in_line"},
    {K::glued_keyword, "glued_keyword"},
    {K::boss_full_address, "boss_full_address"},
    {K::address_rejected, "address_rejected"},
    {K::include_passed_over, "include_passed_over"},
    {K::nothing_read, "nothing_read"},
    {K::no_address_line, "no_address_line"},
    {K::directory_too_long, "directory_too_long"},
    {K::byte_order_mark, "byte_order_mark"},
    {K::leading_separator, "leading_separator"},
    {K::relative_directory, "relative_directory"},
    {K::read_stop, "read_stop"},
};

// The number in the too_deep text is typed by hand, so a changed bound stops the build until both
// agree.
static_assert(kMaxOpenFiles == 17, "too_deep's words give the bound");
constexpr Name<SkipReason> kSkipReasons[] = {
    {SkipReason::not_found, "not_found", "not found"},
    {SkipReason::not_regular, "not_regular", "not a regular file"},
    {SkipReason::include_loop, "include_loop", "an Include loop: the file is already being read"},
    {SkipReason::too_deep, "too_deep", "17 files are open already, the most that can be"},
};

using E = ExistingState;
constexpr Name<ExistingState> kExistingStates[] = {
    {E::up_to_date, "up_to_date", "up to date"},
    {E::differs, "differs", "differs from what tolvctl would write"},
    {E::missing, "missing", "missing"},
    {E::wrong_size, "wrong_size", "not a file of this kind"},
    {E::unreadable, "unreadable", "cannot be read"},
    {E::not_compared, "not_compared", "present; tolvctl would leave it as it is"},
};

}  // namespace

// Without a default, compilers that warn of unhandled enumerators can flag a WarningKind added
// later.
FindingKind finding_kind(WarningKind warning) {
  switch (warning) {
    case WarningKind::illegal_zone:
      return FindingKind::illegal_zone;
    case WarningKind::missing_directory:
      return FindingKind::missing_directory;
    case WarningKind::include_loop:
      return FindingKind::include_loop;
    case WarningKind::address_ignored:
      return FindingKind::address_ignored;
  }
  return FindingKind::illegal_zone;
}

const char* json_name(FindingKind kind) { return row(kFindingKinds, kind).json; }
const char* json_name(SkipReason why) { return row(kSkipReasons, why).json; }
// Apart from tolvane, the word depends on config_file_here and not on chosen_by: with TOLVANE
// unset but Tolvane.Cfg present it is "current_directory", else "none". So config_file_here has to
// be set for a directory chosen for its Tolvane.Cfg too.
const char* json_name(const ConfigDirectory& directory) {
  if (directory.chosen_by == ConfigDirChoice::tolvane) return "tolvane";
  return directory.config_file_here ? "current_directory" : "none";
}
const char* json_name(ExistingState state) { return row(kExistingStates, state).json; }
const char* report_words(SkipReason why) { return row(kSkipReasons, why).words; }
const char* report_words(ExistingState state) { return row(kExistingStates, state).words; }

// A tab is kept as it is, and bytes from 0x80 up pass unchanged, so UTF-8 text stays readable.
std::string shown(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, a byte such as 0xE9 is negative and would pass the test for control
    // characters; the cast prevents that.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
      // Room for the backslash, the x, two hex digits and the closing NUL: byte 0x07 becomes \x07.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      result += escape;
    } else {
      result += c;
    }
  }
  return result;
}

std::string quoted(std::string_view text) { return "'" + shown(text) + "'"; }

// Keeps an empty value apart from none: a set but empty one gives '' and nullopt gives not set.
std::string value_words(const std::optional<std::string>& value) {
  return value ? quoted(*value) : std::string("not set");
}

// Only a count of 1 takes the singular, so zero gives "0 lines".
std::string counted(std::size_t count, std::string_view one, std::string_view more) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : more);
}

// Falls back to the name in the configuration when the file has no host path, so the part before
// the colon is not lost.
std::string file_and_line(const Origin& origin, FileNamed named) {
  const bool host = named == FileNamed::for_editor && !origin.host_file.empty();
  return (host ? origin.host_file : origin.file) + ":" + std::to_string(origin.line);
}

// File names can hold control characters too, so the whole position goes through shown before the
// separator is added.
std::string location(const Origin& origin) {
  return shown(file_and_line(origin, FileNamed::for_editor)) + ": ";
}

std::string where(const std::optional<Origin>& origin) {
  return origin ? " (" + file_and_line(*origin) + ")" : "";
}

// Builds the phrase from the general to the particular: the reason, then what the entry is, then
// the host's side. An entry "a directory" with not_regular gives "not a regular file: it is a
// directory".
std::string skip_words(const FileSkipped& skipped) {
  // The same words on both builds, where the hosts' answers differ.
  if (skipped.name.empty()) return shown(skipped.host.why_none);
  std::string words = report_words(skipped.why);
  if (!skipped.entry.empty()) words += ": it is " + skipped.entry;
  // A reason for having no host path ends the phrase, as there is then no path to give as tried.
  if (!skipped.host.why_none.empty()) return words + ": " + shown(skipped.host.why_none);
  if (skipped.why == SkipReason::not_found && skipped.host.path) {
    words += " (tried " + shown(*skipped.host.path) + ")";
  }
  return words;
}

// Existence is tested first, so a doubt counts only for a directory that was not found. Each
// result starts with a space, to follow the directory's name directly.
std::string existence_words(const Directory& directory) {
  if (directory.exists) return " exists";
  if (!directory.doubt.empty()) return " cannot be found: " + directory.doubt;
  return " does not exist";
}

// tolvane_unset breaks out to the last return, which also gives the function a value on every
// path.
std::string chosen_directory_words(ConfigDirChoice choice,
                                   const std::optional<std::string>& prefix) {
  switch (choice) {
    case ConfigDirChoice::config_in_current_directory:
      return "the current directory, since Tolvane.Cfg is there";
    case ConfigDirChoice::tolvane:
      return shown(prefix.value_or("")) + ", from TOLVANE";
    case ConfigDirChoice::tolvane_unset:
      break;
  }
  return "the current directory, since TOLVANE is not set";
}

}  // namespace tolv::check
