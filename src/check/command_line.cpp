#include "check/command_line.h"

namespace tolv::check {

const char* const kUsageText =
    "Usage: tolvcheck [--json] [--strict]\n"
    "       tolvcheck [--json] --dump FILE...\n"
    "\n"
    "Reads the Tolvane configuration as tolvctl would, and reports where each\n"
    "setting comes from, what looks like a mistake and what tolvctl would do.\n"
    "It never writes, creates or removes a file.\n"
    "\n"
    "  --json     the report (or the dump) as one JSON document\n"
    "  --strict   findings count as failures (exit status 1)\n"
    "  --dump     decode the Tolvane.Prm or Mail.Sys files named, field by field\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "Exit status: 0 when tolvctl would write both files; 1 when it would stop,\n"
    "or with --strict when there are findings; 2 for bad usage or a file that\n"
    "--dump cannot decode.\n";

Options parse_command_line(const std::vector<std::string>& arguments) {
  Options options;
  bool dump = false;
  bool options_end = false;
  const auto fail = [&options](std::string message) {
    options.action = Action::usage_error;
    options.error = std::move(message);
    return options;
  };
  for (const std::string& argument : arguments) {
    if (options_end || argument.empty() || argument[0] != '-' || argument == "-") {
      if (!dump) return fail("unexpected argument '" + argument + "'; only --dump takes files");
      options.files.push_back(argument);
    } else if (argument == "--") {
      options_end = true;
    } else if (argument == "--help" || argument == "-h") {
      options.action = Action::help;
      return options;
    } else if (argument == "--version") {
      options.action = Action::version;
      return options;
    } else if (argument == "--json") {
      options.json = true;
    } else if (argument == "--strict") {
      options.strict = true;
    } else if (argument == "--dump") {
      dump = true;
    } else {
      return fail("unknown option '" + argument + "'");
    }
  }
  if (dump) {
    if (options.files.empty()) return fail("--dump needs at least one file");
    options.action = Action::dump;
  }
  return options;
}

}  // namespace tolv::check
