#include "config/config_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "config/address_entries.h"
#include "config/directory_setting.h"
#include "platform/console.h"
#include "platform/line_reader.h"
#include "platform/path_syntax.h"

namespace tolv {

namespace {

constexpr KeywordEntry kKeywordTable[] = {
    {4, "Zone"},    {6, "System"},      {5, "Sysop"}, {4, "Boss"},    {5, "Point"},
    {3, "Aka"},     {7, "Address"},     {4, "Hold"},  {7, "NetFile"}, {7, "NetMail"},
    {7, "Include"}, {10, "PrivateNet"}, {0, nullptr},
};

// Keywords are ASCII letters only, and for a letter k, c | 0x20 equals the
// lower case of k exactly when c is k in either case.
constexpr char fold_letter(char c) { return static_cast<char>(c | 0x20); }

bool matches_keyword(std::string_view line, const KeywordEntry& entry) {
  if (line.size() < entry.length) return false;
  for (std::size_t i = 0; i < entry.length; ++i) {
    if (fold_letter(line[i]) != fold_letter(entry.text[i])) return false;
  }
  return true;
}

constexpr std::size_t kKeywordCount = sizeof kKeywordTable / sizeof kKeywordTable[0] - 1;
constexpr std::size_t kPrefixChars = 4;

// The first `count` characters, folded, one per byte.
constexpr std::uint32_t folded_prefix(const char* text, std::size_t count) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < count; ++i) {
    bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(fold_letter(text[i]))) << (8 * i);
  }
  return bits;
}

// The first four letters of a keyword (all three of Aka) and its entry
// number; number 0 is no keyword.
struct KeywordPrefix {
  // No folded text is 0: an empty entry matches nothing.
  std::uint32_t bits = 0;
  std::uint32_t mask = ~0u;
  int number = 0;
};

// For each first byte, the keywords that start with it in either case. Two
// at most share a letter (Sysop and System, Point and PrivateNet, Aka and
// Address, NetFile and NetMail); a third would not compile.
using KeywordStarts = std::array<std::array<KeywordPrefix, 2>, 256>;

constexpr KeywordStarts keyword_starts() {
  KeywordStarts starts{};
  std::array<std::size_t, 256> used{};
  for (std::size_t i = 0; i < kKeywordCount; ++i) {
    const std::size_t count = std::min(kKeywordTable[i].length, kPrefixChars);
    KeywordPrefix prefix;
    prefix.bits = folded_prefix(kKeywordTable[i].text, count);
    prefix.mask = count == kPrefixChars ? ~0u : (1u << (8 * count)) - 1;
    prefix.number = static_cast<int>(i) + 1;
    const unsigned char lower = static_cast<unsigned char>(fold_letter(kKeywordTable[i].text[0]));
    const unsigned char upper = static_cast<unsigned char>(lower & ~0x20u);
    starts[lower][used[lower]++] = prefix;
    starts[upper][used[upper]++] = prefix;
  }
  return starts;
}
constexpr KeywordStarts kKeywordStarts = keyword_starts();

// Whether a line whose first bytes are `text` may start with a keyword: its
// first four letters (all three of Aka) folded and compared without
// branches, as almost every line fails the test. The bytes read may run past
// the line's end, which cannot turn a keyword line away: its keyword lies
// whole before the line feed. With fewer than four bytes, the first decides.
inline bool may_start_with_keyword(const char* text, std::size_t available) {
  if (available == 0) return false;
  const std::array<KeywordPrefix, 2>& candidates =
      kKeywordStarts[static_cast<unsigned char>(*text)];
  if (available < kPrefixChars) return candidates[0].number != 0;
  const std::uint32_t start = folded_prefix(text, kPrefixChars);
  const auto matches = [start](const KeywordPrefix& candidate) {
    return static_cast<unsigned>((start & candidate.mask) == candidate.bits);
  };
  return (matches(candidates[0]) | matches(candidates[1])) != 0;
}

class Reader {
 public:
  Reader(platform::Host& host, ControlRecord& record, ConversionState& state)
      : host_(host), record_(record), state_(state) {}

  void read_file(const std::string& name) {
    if (static_cast<int>(chain_.size()) >= kMaxOpenFiles) return;
    const std::string path =
        platform::is_absolute_name(name) ? name : state_.config_dir.value_or(std::string()) + name;
    const platform::OpenedInput opened = host_.open_input(path);
    if (!opened.file) return;
    platform::InputFile* const file = opened.file.get();
    const platform::FileIdentity identity = file->identity();
    for (const platform::FileIdentity& open : chain_) {
      if (open == identity) {
        platform::print_out(host_, "Include loop: " + name + " is already being read\n");
        return;
      }
    }
    chain_.push_back(identity);
    read_lines(*file);
    chain_.pop_back();
  }

 private:
  void read_lines(platform::InputFile& file) {
    platform::LineReader lines(file);
    std::string_view line;
    // The reader passes over the lines that cannot start with a keyword.
    while (lines.next_line_view_if(line, kMaxLineChars, may_start_with_keyword)) {
      // The line is a C text for the mailer: a NUL ends it.
      const std::size_t nul = line.find('\0');
      if (nul != std::string_view::npos) line = line.substr(0, nul);
      if (line.empty() || line[0] == '%' || line[0] == ';') continue;
      if (line.size() < 3) continue;
      if (line.back() == '\n') line.remove_suffix(1);
      const int keyword = find_keyword(line);
      if (keyword < 0) continue;
      perform(keyword, line.substr(keyword_length(keyword)));
    }
  }

  void perform(int keyword, std::string_view value) {
    switch (keyword) {
      case kZone:
        zone_action(host_, state_, value);
        break;
      case kSystem:
        record_.system_name = copy_text_setting(value);
        break;
      case kSysop:
        record_.sysop_name = copy_text_setting(value);
        break;
      case kBoss:
        boss_action(state_, value);
        break;
      case kPoint:
      case kAka:
      case kAddress:
        add_address_line(host_, record_, state_, value);
        break;
      case kHold:
        record_.hold_path = directory_setting(host_, value);
        break;
      case kNetFile:
        record_.netfile_path = directory_setting(host_, value);
        break;
      case kNetMail:
        record_.netmail_path = directory_setting(host_, value);
        break;
      case kInclude:
        read_file(std::string(skip_blanks(value)));
        break;
      case kPrivateNet:
        private_net_action(state_, value);
        break;
      default:
        break;
    }
  }

  platform::Host& host_;
  ControlRecord& record_;
  ConversionState& state_;
  // Files being read, outermost first, to tell an Include loop.
  std::vector<platform::FileIdentity> chain_;
};

}  // namespace

int find_keyword(std::string_view line) {
  if (line.empty()) return -1;
  // Only the keywords that start with the line's first letter can match.
  for (const KeywordPrefix& candidate : kKeywordStarts[static_cast<unsigned char>(line[0])]) {
    if (candidate.number == 0) break;
    if (matches_keyword(line, kKeywordTable[static_cast<std::size_t>(candidate.number - 1)])) {
      return candidate.number;
    }
  }
  return -1;
}

std::size_t keyword_length(int keyword) {
  return keyword >= kZone && keyword <= kPrivateNet
             ? kKeywordTable[static_cast<std::size_t>(keyword - 1)].length
             : 0;
}

std::string_view skip_blanks(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  return text.substr(pos);
}

std::string copy_text_setting(std::string_view value) { return std::string(skip_blanks(value)); }

void parse_config_file(platform::Host& host, ControlRecord& record, ConversionState& state,
                       const std::string& name) {
  Reader reader(host, record, state);
  reader.read_file(name);
}

}  // namespace tolv
