// A row of the keyword table: the keyword, what its lines set, and the
// action they take.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/platform.h"
#include "state/control_values.h"
#include "state/conversion_state.h"

namespace tolv {

class Reader;          // the reading in progress, for Include
class ReaderListener;  // config/reader_events.h

// What a keyword's lines set. The kinds before Boss are the settings, in
// the order a report lists them, each named by its own keyword (the keyword
// table holds it); Boss sets the private net too, and the address keywords
// fill the address slots. Include stays the last kind.
enum class KeywordKind : unsigned char {
  system_name,
  sysop_name,
  default_zone,
  private_net,
  netmail_path,
  netfile_path,
  hold_path,
  boss,
  address,
  include,
};
constexpr std::size_t kSettingKinds = static_cast<std::size_t>(KeywordKind::boss);
constexpr std::size_t kKeywordKinds = static_cast<std::size_t>(KeywordKind::include) + 1;

constexpr bool is_setting_kind(KeywordKind kind) {
  return static_cast<std::size_t>(kind) < kSettingKinds;
}

constexpr bool is_directory_kind(KeywordKind kind) {
  return kind == KeywordKind::netmail_path || kind == KeywordKind::netfile_path ||
         kind == KeywordKind::hold_path;
}

struct Keyword;

// What a keyword's action works on.
struct KeywordContext {
  platform::ReadOnlyHost& host;
  ControlRecord& record;
  ConversionState& state;
  Reader* reader;  // the reading that Include goes on with
  ReaderListener& listener;
  const Keyword* keyword;  // the row of the line being applied
};

struct Keyword {
  std::string_view name;
  KeywordKind kind;
  // Called with the value text: the rest of the line after the keyword.
  void (*apply)(KeywordContext& context, std::string_view value);
};

}  // namespace tolv
