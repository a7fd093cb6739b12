// What tolvcheck found, as plain values: the text and JSON reports are both
// rendered from this, so that they cannot tell different stories.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/record_decoder.h"
#include "config/reader_events.h"
#include "output/records.h"
#include "state/conversion_state.h"

namespace tolv::check {

// A line of a configuration file: the path as it was opened, the 1-based
// line number, and the line as read (at most the 254 characters the reader
// takes). host_file names the file as an editor on this host opens it
// (relative to the current directory when below it); empty when it has no
// host path.
struct Origin {
  std::string file;
  std::size_t line = 0;
  std::string text;
  std::string host_file;
};

// Where a name of the configuration is on this host: its host path, or
// nullopt and why it has none (a drive that is not mapped, and where it was
// looked for; a name no file can have).
struct HostName {
  std::optional<std::string> path;
  std::string why_none;
};

// The first few of a list, and how many there were in all.
template <typename T>
struct Kept {
  std::vector<T> items;
  std::size_t count = 0;  // all of them, also those not kept
  std::size_t not_kept() const { return count - items.size(); }
};

struct ConfigDirectory {
  ConfigDirChoice chosen_by = ConfigDirChoice::tolvane_unset;
  // With TOLVANE unset the reader looks for nothing: whether Tolvane.Cfg is
  // here all the same is asked for the report alone.
  bool config_file_here = false;
  std::optional<std::string> tolvane;  // the variable's value, as set
  std::optional<std::string> prefix;   // the prefix put before every file name
  HostName host;
  // Chosen for a Tolvane.Cfg that is no regular file: what it is.
  std::string entry;
};

struct FileRead {
  std::string name;  // as the Include line gives it, or Tolvane.Evt / Tolvane.Cfg
  std::string path;  // as opened
  int depth = 0;
  std::optional<std::string> host_path;
  std::string host_file;  // as an editor opens it, as in Origin
  std::size_t lines = 0;  // read; for a file the run stopped in, up to the stop
  bool stopped = false;   // the run stopped while this file was being read
};

using tolv::SkipReason;

struct FileSkipped {
  std::optional<Origin> include;  // none for Tolvane.Evt and Tolvane.Cfg
  std::string name;
  std::string path;
  SkipReason why = SkipReason::not_found;
  HostName host;  // the host path tried
  // What the entry of that name is, where one is there but is no file to
  // read ("a directory"); empty otherwise.
  std::string entry;
};

struct Overridden {
  Origin at;
  std::optional<std::string> value;  // what that line set; nullopt: unset
};

struct Setting {
  std::string name;  // System, Sysop, Zone, PrivateNet, NetMail, NetFile, Hold
  std::optional<std::string> value;
  std::optional<Origin> origin;  // the line that decided it; nullopt: no line
  Kept<Overridden> overridden;   // the latest first
};

struct AddressSlot {
  std::size_t slot = 0;
  NodeAddress address;  // as stored, after the point conversion for slot 0
  Origin origin;
};

struct MainAddress {
  NodeAddress as_written;  // before the point conversion
  NodeAddress as_stored;
  std::optional<Origin> origin;  // nullopt: the default, no address line
  bool point_converted = false;
};

struct Directory {
  std::string keyword;  // NetMail, NetFile, Hold
  std::optional<Origin> origin;
  std::optional<std::string> normalised;  // as tested
  std::size_t value_at = 0;               // where the value starts on its line
  HostName host;
  bool exists = false;
  // Not found, yet it may be there: why the run cannot tell; empty when it
  // exists or surely does not.
  std::string doubt;
};

enum class FindingKind {
  // tolvctl's own warnings
  illegal_zone,
  missing_directory,
  include_loop,
  address_ignored,
  // what tolvcheck sees besides
  near_keyword,
  indented_keyword,
  long_line,
  nul_in_line,
  glued_keyword,
  boss_full_address,
  address_rejected,
  include_passed_over,
  nothing_read,
  no_address_line,
  directory_too_long,
  byte_order_mark,
  leading_separator,
  relative_directory,
  read_stop,
};
constexpr std::size_t kFindingKindCount = static_cast<std::size_t>(FindingKind::read_stop) + 1;

FindingKind finding_kind(WarningKind warning);

struct Finding {
  std::optional<Origin> at;
  FindingKind kind;
  std::string message;
  // For a line that was probably meant to set a setting (a near miss, an
  // indented keyword, a keyword line a byte-order mark hides): its keyword.
  std::string_view keyword = {};
  // The byte of its line the finding is about: where the line is cut, or
  // has its NUL, indent or value; else its start.
  std::optional<std::size_t> points_at = std::nullopt;
};

struct OutputTarget {
  RecordKind kind = RecordKind::control_file;
  std::string file;  // Tolvane.Prm or Mail.Sys
  std::string path;
  HostName host;
  bool exists = false;  // there is a file of that name to replace
};

// A piece an incomplete setup lacks, and the keyword that sets it; empty for
// the main address's zone and net, which several keywords give.
struct MissingPiece {
  std::string words;
  std::string_view keyword;
  // The finding whose line holds its fix, by its place in findings.items.
  std::optional<std::size_t> holder = std::nullopt;
};

struct Outcome {
  bool complete = false;
  std::optional<std::string> stop_message;  // tolvctl's exact words
  std::optional<std::string> stop_reason;   // the indented reason line that follows
  std::vector<MissingPiece> missing;        // for an incomplete setup
  // For a complete one; when an output cannot be replaced, those written
  // before tolvctl stops at it.
  std::vector<OutputTarget> writes;
  std::optional<OutputTarget> refused;  // the output tolvctl cannot replace
  // The one thing that most blocks a complete run: an error stop, else a
  // missing piece with the line that probably meant to set it, else the
  // first finding.
  std::optional<std::string> first_to_fix;
};

enum class ExistingState { up_to_date, differs, missing, wrong_size, unreadable, not_compared };

struct ExistingOutput {
  OutputTarget target;
  ExistingState state = ExistingState::missing;
  std::size_t size = 0;
  std::vector<FieldDifference> differing;  // for differs
  std::string reason;                      // for unreadable
};

// Each enum's one name table: the fixed word of the JSON document, for
// scripts, and where the text report says it otherwise, its words there.
const char* json_name(FindingKind kind);
const char* json_name(SkipReason why);
const char* json_name(const ConfigDirectory& directory);
const char* json_name(ExistingState state);
const char* report_words(SkipReason why);
const char* report_words(ExistingState state);

// The words both renderers and the findings use.

// Configuration bytes as they are, but control characters as \xNN, so that
// a stray byte cannot move the cursor or end a line.
std::string shown(std::string_view text);

// A value as the configuration gives it: shown, in quotes; "not set" for none.
std::string quoted(std::string_view text);
std::string value_words(const std::optional<std::string>& value);

// "1 line", "2 lines": the number and the word that agrees with it.
std::string counted(std::size_t count, std::string_view one, std::string_view more);

// "file:line" of a line: the file as the configuration names it, or as an
// editor on this host opens it (its host_file, where it has one).
enum class FileNamed { as_written, for_editor };
std::string file_and_line(const Origin& origin, FileNamed named = FileNamed::as_written);
// "file:line: " before a finding, as compilers point at lines.
std::string location(const Origin& origin);
// " (file:line)" of a line, or nothing.
std::string where(const std::optional<Origin>& origin);

// Why an Include or input was passed over: the reason, and the host path
// tried or why there is none.
std::string skip_words(const FileSkipped& skipped);

// " exists", " does not exist", or why it cannot be found.
std::string existence_words(const Directory& directory);

// How the configuration directory was chosen: "the current directory,
// since Tolvane.Cfg is there", the prefix "from TOLVANE", or "the current
// directory, since TOLVANE is not set".
std::string chosen_directory_words(ConfigDirChoice choice,
                                   const std::optional<std::string>& prefix);

struct Report {
  ConfigDirectory directory;
  // When neither Tolvane.Evt nor Tolvane.Cfg could be read: why, in a sentence.
  std::optional<std::string> nothing_read;
  std::vector<FileRead> files;
  Kept<FileSkipped> skipped;
  std::vector<Setting> settings;
  std::vector<AddressSlot> addresses;
  MainAddress main;
  std::vector<Directory> directories;
  Kept<Finding> findings;
  std::size_t findings_of_kind[kFindingKindCount] = {};  // kept
  Outcome outcome;
  std::vector<ExistingOutput> existing;
};

}  // namespace tolv::check
