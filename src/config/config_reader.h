// Reads the mailer's configuration files and turns the lines that start
// with one of the keywords of the table into settings.
#pragma once

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "config/config_directory.h"
#include "config/keyword.h"
#include "config/reader_events.h"
#include "platform/platform.h"
#include "state/control_values.h"
#include "state/conversion_state.h"

namespace tolv {

// The event or configuration file and 16 nested Includes.
constexpr std::size_t kMaxOpenFiles = 17;
// Characters of a physical line that are read; the rest is passed over.
constexpr std::size_t kMaxLineChars = 254;
// Files opened in one run, far above any real configuration: files that
// each include the next several times multiply without a loop.
constexpr std::size_t kMaxFilesPerRun = 1000;

struct KeywordTable {
  const Keyword* first;
  std::size_t count;
  const Keyword* begin() const { return first; }
  const Keyword* end() const { return first + count; }
};

// Every keyword the reader knows, in table order.
KeywordTable keyword_table();

// The row of the keyword that starts the line, compared ignoring ASCII
// case, or nullptr.
const Keyword* find_keyword(std::string_view line);

// Which lines the reader looks at. What a line means is the same for both:
// keyword_lines leaves out the lines that no keyword can start;
// checked_lines hands the listener tolvcheck's lines too (checked_lines.h).
enum class LineFilter { keyword_lines, checked_lines };

// Why the reading stopped the run: an input that exists but cannot be read,
// or too many files.
struct ReadStop {
  std::string message;
  platform::Failure failure = platform::Failure::none;
};
using ReadResult = std::optional<ReadStop>;

// The reading stage of a run: chooses the configuration directory, then
// reads Tolvane.Evt and Tolvane.Cfg into a record given its defaults.
ReadResult read_configuration(platform::ReadOnlyHost& host, ControlRecord& record,
                              ConversionState& state, ReaderListener& listener, LineFilter filter);

// Reads one file and its Includes (the name gets the configuration-directory
// prefix unless it is absolute); files that do not exist are passed over in
// silence.
ReadResult parse_config_file(platform::ReadOnlyHost& host, ControlRecord& record,
                             ConversionState& state, const std::string& name,
                             ReaderListener& listener, LineFilter filter);

// Copies `text` over what `room` holds, in the room it has: a plain copy of
// the bytes, since assign's care for text that overlaps costs more than the
// copy of a name, and a name set a million times needs its room once.
inline void copy_text_over(std::string& room, std::string_view text) {
  // Asked first, as a line repeated many times has the size it had.
  if (room.size() != text.size()) room.resize(text.size());
  if (!text.empty()) std::memcpy(room.data(), text.data(), text.size());
}

// Sets a text setting to `value` without its leading blanks, in the room it
// has: a name set a million times is not allocated a million times.
void set_text_setting(std::optional<std::string>& setting, std::string_view value);

}  // namespace tolv
