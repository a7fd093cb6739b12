// Reads the mailer's configuration files and turns the twelve keywords that
// matter to the conversion into settings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "output/control_record.h"
#include "platform/platform.h"
#include "state/conversion_state.h"

namespace tolv {

struct KeywordEntry {
  std::size_t length;
  const char* text;
};

enum Keyword : int {
  kZone = 1,
  kSystem,
  kSysop,
  kBoss,
  kPoint,
  kAka,
  kAddress,
  kHold,
  kNetFile,
  kNetMail,
  kInclude,
  kPrivateNet,
};

// The event or configuration file and 16 nested Includes.
constexpr int kMaxOpenFiles = 17;
// Characters of a physical line that are read; the rest is passed over.
constexpr std::size_t kMaxLineChars = 254;

// The entry number (1 to 12) of the keyword that starts the line, compared
// ignoring ASCII case, or -1.
int find_keyword(std::string_view line);

std::size_t keyword_length(int keyword);

// Skips spaces and tabs only.
std::string_view skip_blanks(std::string_view text);

std::string copy_text_setting(std::string_view value);

// Reads one file (the name gets the configuration-directory prefix unless
// it is absolute); files that cannot be opened are passed over in silence.
void parse_config_file(platform::Host& host, ControlRecord& record, ConversionState& state,
                       const std::string& name);

}  // namespace tolv
