// tolvcheck's command line: what to do, decided before anything is read.
#pragma once

#include <string>
#include <vector>

namespace tolv::check {

enum class Action { report, dump, help, version, usage_error };

struct Options {
  Action action = Action::report;
  bool json = false;
  bool strict = false;
  std::vector<std::string> files;  // for --dump
  std::string error;               // for usage_error, without the program name
};

Options parse_command_line(const std::vector<std::string>& arguments);

extern const char* const kUsageText;

}  // namespace tolv::check
