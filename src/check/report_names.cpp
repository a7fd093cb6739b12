/*
 * Turns the report's enums into fixed words for the JSON document and, for skip reasons and the
 * states of existing outputs, into phrases for the text report. Constant tables pair values with
 * their words, row searches them, and the overloads at the end pick the table by the type of their
 * argument. finding_kind stands apart and maps the reader's warnings to finding kinds. The
 * returned pointers are to string literals, so they stay valid for the whole run.
 */
#include "check/report.h"

namespace tolv::check {

namespace {

// A row that gives no words leaves a null pointer, so report_words may serve only tables whose
// rows all fill it.
template <typename Enum>
struct Name {
  Enum value;
  const char* json;
  const char* words = nullptr;  // in the text report, where it differs
};

// Matches by value and not by position, so the order of a table's rows need not follow its enum.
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
    {K::read_stop, "read_stop"},
};

// Both columns are filled, as json_name and report_words each read this table.
constexpr Name<SkipReason> kSkipReasons[] = {
    {SkipReason::not_found, "not_found", "not found"},
    {SkipReason::not_regular, "not_regular", "not a regular file"},
    {SkipReason::include_loop, "include_loop", "an Include loop: the file is already being read"},
    {SkipReason::too_deep, "too_deep", "17 files are open already, the most that can be"},
};

// Has no words column, and no report_words overload reads it.
constexpr Name<DirectoryChoice> kDirectoryChoices[] = {
    {DirectoryChoice::current_directory, "current_directory"},
    {DirectoryChoice::tolvane, "tolvane"},
    {DirectoryChoice::none, "none"},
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

// The switch has no default, so a compiler that warns of unhandled enumerators can point out a new
// WarningKind here.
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
const char* json_name(DirectoryChoice choice) { return row(kDirectoryChoices, choice).json; }
const char* json_name(ExistingState state) { return row(kExistingStates, state).json; }
const char* report_words(SkipReason why) { return row(kSkipReasons, why).words; }
const char* report_words(ExistingState state) { return row(kExistingStates, state).words; }

}  // namespace tolv::check
