/*
 * Turns the argument list into an Options value in two passes. The first gathers the options
 * before any "--" and settles help and version at once, so a bad option elsewhere on the line
 * cannot hide them. The second walks the arguments in order, stops at the first option it cannot
 * take, and leaves the rules on combinations until the whole line is known. A failure comes back
 * as Action::usage_error with its message in error.
 */
#include "check/command_line.h"

#include <algorithm>

namespace tolv::check {

// The parser does not use this text, so an option added or changed in parse_command_line has to be
// written here by hand as well.
const char* const kUsageText =
    "Usage: tolvcheck [--json | --format=FORMAT] [--strict]\n"
    "       tolvcheck [--json] --dump FILE...\n"
    "       tolvcheck --effective\n"
    "\n"
    "Reads the Tolvane configuration as tolvctl would, and reports where each\n"
    "setting comes from, what looks like a mistake and what tolvctl would do.\n"
    "It never writes, creates or removes a file.\n"
    "\n"
    "  --json           the report (or the dump) as one JSON document\n"
    "  --format=gnu     one line a finding, FILE:LINE:COLUMN: SEVERITY: MESSAGE,\n"
    "                   for editors; a file named after it (as a linter names the\n"
    "                   file it edits) changes nothing\n"
    "  --format=text    the report, as without --format\n"
    "  --strict         findings count as failures (exit status 1)\n"
    "  --dump           decode the Tolvane.Prm or Mail.Sys files named, field by field\n"
    "  --effective      the lines that take effect, Includes expanded: a Tolvane.Cfg\n"
    "                   that converts to the same files; takes no other option\n"
    "  --help           show this text, whatever else is given\n"
    "  --version        show the version\n"
    "\n"
    "Exit status: 0 when tolvctl would write both files; 1 when it would stop,\n"
    "or with --strict when there are findings; with --effective, 0 unless the\n"
    "reading stopped before its end (1); 2 for bad usage, a file that --dump\n"
    "cannot decode, output that could not be written, or too little memory.\n";

namespace {

// A lone "-" and an empty argument count as file names. "--" counts as an option, so callers have
// to test for it themselves.
bool is_option(const std::string& argument) {
  return argument.size() > 1 && argument[0] == '-' && argument != "-";
}

// The options, up to a "--" that ends them.
std::vector<std::string> options_of(const std::vector<std::string>& arguments) {
  std::vector<std::string> options;
  for (const std::string& argument : arguments) {
    if (argument == "--") break;
    if (is_option(argument)) options.push_back(argument);
  }
  return options;
}

}  // namespace

Options parse_command_line(const std::vector<std::string>& arguments) {
  Options options;
  const std::vector<std::string> given = options_of(arguments);
  // Sees only what stands before "--", so in "-- --help" the second word is a file name.
  const auto has = [&given](const char* option) {
    return std::find(given.begin(), given.end(), option) != given.end();
  };
  if (has("--help") || has("-h")) {
    options.action = Action::help;
    return options;
  }
  if (has("--version")) {
    options.action = Action::version;
    return options;
  }
  const auto fail = [&options](std::string message) {
    options.action = Action::usage_error;
    options.error = std::move(message);
    return options;
  };
  bool dump = false;
  bool effective = false;
  std::string other;  // the first option that is not --effective
  bool options_end = false;
  std::string format;  // the whole --format option, when given
  for (const std::string& argument : arguments) {
    // A second "--" is taken as a file too, because options_end is tested first.
    if (options_end || !is_option(argument)) {
      options.files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      options_end = true;
      continue;
    }
    if (argument == "--json") {
      options.json = true;
    } else if (argument == "--strict") {
      options.strict = true;
    } else if (argument == "--dump") {
      dump = true;
    } else if (argument == "--effective") {
      effective = true;
      // Skips the assignment to other below, so --effective given twice is still accepted.
      continue;
    } else if (argument == "--format" || argument.rfind("--format=", 0) == 0) {
      // "--format=" is 9 characters long: "--format=gnu" gives "gnu", while "--format=" and the 8
      // characters of "--format" give an empty value. Without the size test, substr(9) would throw
      // on the latter.
      const std::string value = argument.size() > 9 ? argument.substr(9) : std::string();
      if (value == "gnu") {
        options.format = Format::gnu;
      } else if (value == "text") {
        options.format = Format::text;
      } else if (argument == "--format" || value.empty()) {
        return fail("--format needs a format: --format=gnu or --format=text");
      } else {
        return fail("unknown format '" + value + "'; the formats are gnu and text");
      }
      // When --format is repeated the last one counts, both here and in options.format.
      format = argument;
    } else {
      return fail("unknown option '" + argument + "'");
    }
    if (other.empty()) other = argument;
  }
  // Files are looked at once every option is known, so that where --dump
  // stands does not matter either.
  if (!format.empty()) {
    // Even --format=text, the default, is refused beside these three; --strict is not among them
    // and goes with either format.
    for (const char* other_option : {"--json", "--dump", "--effective"}) {
      if (has(other_option)) return fail(format + " cannot be given with " + other_option);
    }
  }
  // Stands before the --effective rules, so "--effective x" is answered with a complaint about x.
  if (!dump && options.format != Format::gnu && !options.files.empty()) {
    return fail("unexpected argument '" + options.files.front() + "'; only --dump takes files");
  }
  if (effective) {
    // For "--effective --strict --json" the message names --strict, the first of the others.
    if (!other.empty())
      return fail("--effective takes no other option, and " + other + " was given");
    options.action = Action::effective;
    return options;
  }
  if (dump) {
    // --json is let through here and stays set beside Action::dump.
    if (options.strict) return fail("--strict has no meaning with --dump, which finds nothing");
    if (options.files.empty()) return fail("--dump needs at least one file");
    options.action = Action::dump;
  }
  return options;
}

}  // namespace tolv::check
