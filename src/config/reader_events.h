// What the reader and the keyword actions tell while they read: the choice
// of the configuration directory, the files, each line, what each line did,
// each Include passed over and each warning, as typed events. tolvctl's
// listener prints the warnings; tolvcheck's records everything. Events carry
// views and numbers only, so that a listener that ignores them costs a call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/keyword.h"
#include "platform/platform.h"
#include "state/control_values.h"
#include "state/conversion_state.h"

namespace tolv {

enum class ConfigDirChoice {
  config_in_current_directory,  // TOLVANE is set, but Tolvane.Cfg is here
  tolvane,                      // the TOLVANE value is the prefix
  tolvane_unset,                // no prefix; nothing else is looked at
};

// Why a file is passed over.
enum class SkipReason { not_found, not_regular, include_loop, too_deep };

enum class WarningKind {
  illegal_zone,       // text: the Zone value as given
  missing_directory,  // text: the directory as normalised and tested
  include_loop,       // text: the Include name as the line gives it
  address_ignored,    // text: the accepted address value, all 15 slots taken
};

struct Warning {
  WarningKind kind;
  std::string_view text;
  // Why the warning may not hold after all, said on a line of its own after
  // the warning's lines: for a directory that may be there, spelled another
  // way, below a directory that cannot be listed.
  platform::Failure doubt = platform::Failure::none;
};

// A warning's words: its first line and, for a two-line warning, the second
// without its indent; neither ends in a line feed.
struct WarningWords {
  std::string first;
  std::string_view second;
};
WarningWords warning_words(const Warning& warning);

// The bytes tolvctl writes for it: each line ends in CR LF, the second is
// indented.
std::string warning_console_text(const Warning& warning);
void print_warning(platform::ReadOnlyHost& host, const Warning& warning);

enum class AddressOutcome {
  stored,      // in `slot`
  rejected,    // neither form scans
  table_full,  // it scans, but all slots are taken: warned and ignored
};

struct AddressLine {
  const Keyword& keyword;
  std::string_view text;  // the value, leading blanks skipped
  AddressOutcome outcome;
  std::size_t slot = 0;  // stored: where
  NodeAddress address;   // stored or table_full: as scanned
};

struct BossLine {
  const Keyword& keyword;
  std::string_view text;  // the value, leading blanks skipped
  // A full address, zone first: the number before the colon is taken as
  // the net.
  bool holds_zone;
};

// A keyword line as its action took it.
struct KeywordLine {
  const Keyword& keyword;
  std::string_view value;  // the rest of the line after the keyword
  // The column (from 0) of the NUL byte that ends the line for the mailer,
  // or npos where there is none.
  std::size_t nul_at;
};

struct DirectoryTest {
  const Keyword& keyword;
  std::string_view normalised;  // trimmed, title-cased, one separator stripped
  bool exists;
  // When it does not exist as far as the run can tell: why it may all the
  // same (platform::ReadOnlyHost::lookup_doubt).
  platform::Failure doubt = platform::Failure::none;
};

class ReaderListener {
 public:
  virtual ~ReaderListener() = default;

  // Once, before any file is read. tolvane: the variable's value, as set.
  virtual void config_dir_chosen(ConfigDirChoice /*why*/,
                                 const std::optional<std::string>& /*tolvane*/,
                                 const std::optional<std::string>& /*prefix*/) {}
  // depth 0 for Tolvane.Evt and Tolvane.Cfg, 1 for their Includes, and so
  // on; path is the one handed to the host.
  virtual void file_opened(const std::string& /*name*/, const std::string& /*path*/,
                           int /*depth*/) {}
  // lines: the physical lines of the file, read or passed over.
  virtual void file_finished(const std::string& /*path*/, std::size_t /*lines*/) {}
  // A line as read, NULs kept and the line feed removed; number counts the
  // physical lines of the current file from 1; cut: the line was longer
  // than 254 characters and its rest is passed over.
  virtual void line_read(std::string_view /*raw*/, std::size_t /*number*/, bool /*cut*/) {}
  // The same, told instead for a line that starts with a blank or a tab,
  // which is no keyword line, by the reader of LineFilter::checked_lines.
  // Out of line, so that the reader's call is not guessed to be this one.
  virtual void indented_line_read(std::string_view raw, std::size_t number, bool cut);
  // During a keyword's action, for the line last read.
  virtual void warning(const Warning& /*warning*/) {}
  virtual void address_line(const AddressLine& /*line*/) {}
  virtual void boss_line(const BossLine& /*line*/) {}
  // Boss (only with a nonzero net) or PrivateNet set the private net.
  virtual void private_net_set(const Keyword& /*keyword*/, std::int16_t /*net*/) {}
  // A directory setting with a value was tested; an empty value is not.
  virtual void directory_tested(const DirectoryTest& /*test*/) {}
  // After the keyword's action ran on the line.
  virtual void setting_applied(const KeywordLine& /*line*/, const ControlRecord& /*record*/,
                               const ConversionState& /*state*/) {}
  // An Include that is not read; failure: what the host said.
  virtual void include_passed_over(const std::string& /*name*/, const std::string& /*path*/,
                                   SkipReason /*why*/, platform::Failure /*failure*/) {}
  // Tolvane.Evt or Tolvane.Cfg is not read: not there, or no regular file.
  virtual void input_passed_over(const std::string& /*name*/, const std::string& /*path*/,
                                 SkipReason /*why*/) {}
  // The reading stops the run at `path`, named `name` by its Include line
  // (or Tolvane.Evt, Tolvane.Cfg): it exists but cannot be opened or read to
  // its end (failure says why), or opening it would pass the bound on files
  // (failure none). Sent before the files being read are finished. opened:
  // the file is the innermost one being read; otherwise the line last read
  // is its Include line.
  virtual void reading_stopped(const std::string& /*name*/, const std::string& /*path*/,
                               platform::Failure /*failure*/, bool /*opened*/) {}
};

}  // namespace tolv
