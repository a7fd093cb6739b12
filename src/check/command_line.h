// tolvcheck's command line: what to do, decided before anything is read.
#pragma once

#include <string>
#include <vector>

namespace tolv::check {

enum class Action { report, dump, effective, help, version, usage_error };

// How the report is written: the sections of the text report, or one line a
// finding as GNU tools print them.
enum class Format { text, gnu };

struct Options {
  Action action = Action::report;
  bool json = false;
  bool strict = false;
  Format format = Format::text;
  // For --dump; with --format=gnu, the file an editor's linter names, which
  // changes nothing: the configuration is the one tolvctl reads from here.
  std::vector<std::string> files;
  std::string error;  // for usage_error, without the program name
};

// --help wins over everything else on the line, --version over all but
// --help, so that the order of the arguments never changes the answer.
Options parse_command_line(const std::vector<std::string>& arguments);

extern const char* const kUsageText;

}  // namespace tolv::check
