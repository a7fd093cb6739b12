// Directory-text normalisation: the path-text operations, the existence
// test on an in-memory host and directory_setting, with their invariants.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "config/config_reader.h"
#include "config/directory_setting.h"
#include "config/directory_text.h"
#include "fake_host.h"
#include "fuzz_input.h"
#include "platform/console.h"
#include "platform/path_syntax.h"
#include "warning_printer.h"

namespace {

using tolv::fuzz::require;

bool ends_in_separator(const std::string& text) {
  // The empty test comes first because back() on an empty string is undefined. This looks at the
  // last byte alone, which is enough here because the setting it checks is compared under
  // kNoLeadBytes.
  return !text.empty() && tolv::platform::is_separator(text.back());
}

// Both the native rules and those of code page 932, whose two-byte
// characters the rules must leave whole.
void check_title_case(const std::string& input, const tolv::platform::LeadBytes& lead) {
  std::string text = input;
  tolv::title_case_words(text, lead);
  // Only the case of ASCII letters may change, so positions found in the input also hold in the
  // text.
  require(tolv::platform::equal_ignoring_ascii_case(text, input));
  for (std::size_t pos = 0; pos < input.size();) {
    const std::size_t size = lead.character_size(input, pos);
    if (size > 1) require(text.compare(pos, size, input, pos, size) == 0);
    pos += size;
  }
  // A second pass over the result must change nothing.
  std::string again = text;
  require(tolv::title_case_words(again, lead) == text);
}

// The ending is judged through the lead bytes, because in code page 932 the second byte of a
// character can be 0x5C, the backslash, without being a separator. Empty input must gain a
// separator too: size 0 becomes 1, the most the size check allows.
void check_add_trailing_separator(const std::string& input, const tolv::platform::LeadBytes& lead) {
  std::string text = input;
  tolv::add_trailing_separator(text, lead);
  require(lead.ends_in_separator(text));
  require(text.size() <= input.size() + 1);
  std::string again = text;
  require(tolv::add_trailing_separator(again, lead) == text);
}

void check_trim_strip_separator(const std::string& input) {
  std::string text = input;
  tolv::trim_strip_separator_and_title_case(text, tolv::platform::kNoLeadBytes);
  require(text.size() <= input.size());
  // Trimming white space alone gives the length to measure against. For "Mail \" it leaves 6
  // characters and the full operation 5, "Mail " with its blank kept; "C:\" must keep all 3, or
  // the text would end in a colon.
  std::string bare = input;
  tolv::remove_trailing_white_space(bare, tolv::platform::kNoLeadBytes);
  // At most one separator goes, and never the one of a root.
  require(text.size() == bare.size() || text.size() + 1 == bare.size());
  if (text.size() + 1 == bare.size()) {
    // White space before that separator stays.
    require(tolv::platform::is_separator(bare.back()) && text.back() != ':');
  } else {
    require(text.empty() || !tolv::is_white_space(text.back()));
  }
}

// Relative and absolute directories, and one file, so that a name can also match an entry that is
// no directory.
tolv::testing::FakeHost make_host() {
  tolv::testing::FakeHost host;
  host.add_drive('C');
  host.add_drive('d');
  for (const char* directory : {"Mail", "Mail\\Netmail", "C:\\Zido", "C:\\Zido\\Out", "Out"}) {
    host.add_directory(directory);
  }
  host.add_file("C:\\Zido\\Tolvane.Cfg", "System x\n");
  return host;
}

void check_directory_setting(const std::string& input) {
  tolv::testing::FakeHost host = make_host();
  // The same steps done by hand give the name that directory_setting must arrive at; the copy is
  // needed because trimming edits in place.
  std::string name = std::string(tolv::skip_blanks(input));
  tolv::trim_strip_separator_and_title_case(name, tolv::platform::kNoLeadBytes);
  const bool exists = tolv::names_existing_directory(host, name);
  if (exists) {
    // The ? of a \\?\ prefix is no wildcard.
    std::size_t prefix = 0;
    (void)tolv::platform::namespace_prefix(name, &prefix);
    require(name.find_first_of("*?", prefix) == std::string::npos);
    // A bare "C:" must not count as a directory, although make_host adds that drive.
    require(!(name.size() == 2 && name[1] == ':'));
  }

  tolv::testing::WarningPrinter printer(host);
  const std::optional<std::string> setting =
      tolv::directory_setting(host, *tolv::find_keyword("Hold"), printer, input);
  // Three results are allowed: a setting without console text, silence for a blank value, or
  // exactly one warning that quotes the normalised name. "Mail\" is cut to "Mail", found, and
  // given its separator back.
  if (setting) {
    require(exists);
    require(ends_in_separator(*setting));
    std::string expected = name;
    require(*setting == tolv::add_trailing_separator(expected, tolv::platform::kNoLeadBytes));
    require(host.out.empty());
  } else if (tolv::skip_blanks(input).empty()) {
    require(host.out.empty());
  } else {
    require(!exists);
    require(host.out == tolv::platform::to_console_text(
                            "Directory '" + name + "' does not exist!\n" +
                            "  Tolvane may fail to execute properly because of this!\n"));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  // Static, so the table is fetched once and not for each input.
  static const tolv::platform::LeadBytes kCodePage932 = tolv::testing::code_page_932().lead_bytes;
  for (const tolv::platform::LeadBytes* lead : {&tolv::platform::kNoLeadBytes, &kCodePage932}) {
    check_title_case(input, *lead);
    check_add_trailing_separator(input, *lead);
  }
  // These two checks use kNoLeadBytes throughout, so they stay outside the loop.
  check_trim_strip_separator(input);
  check_directory_setting(input);
  return 0;
}
