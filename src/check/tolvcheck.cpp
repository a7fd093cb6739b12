#include "check/tolvcheck.h"

#include <new>

#include "check/check_run.h"
#include "check/command_line.h"
#include "check/dump.h"
#include "check/effective_view.h"
#include "check/gnu_report.h"
#include "check/json_report.h"
#include "check/text_report.h"
#include "platform/console.h"

namespace tolv::check {

namespace {

// tolvcheck's own output: plain text with the platform's line ends.
void write_text(platform::CheckHost& host, platform::Stream stream, std::string_view text) {
  platform::print(host, stream, text, platform::kNativeLineEnd);
}

// Each file is written out as soon as it is decoded, so that the memory
// taken does not grow with the number of files.
int dump(platform::CheckHost& host, const Options& options) {
  int status = kExitWouldWrite;
  DumpJson json;
  bool first = true;
  for (const std::string& path : options.files) {
    const DumpedFile file = dump_file(host, path);
    if (!file.record) {
      write_text(host, platform::Stream::err,
                 "tolvcheck: " + shown(path) + ": " + shown(file.error) + "\n");
      status = kExitUsage;
    }
    if (options.json) {
      write_text(host, platform::Stream::out, json.entry(file));
    } else if (file.record) {
      write_text(host, platform::Stream::out,
                 (first ? "" : "\n") + render_dump_text(file.path, *file.record));
      first = false;
    }
  }
  if (options.json) write_text(host, platform::Stream::out, json.end());
  return status;
}

int report(platform::CheckHost& host, const Options& options) {
  const Report report = build_report(host);
  write_text(host, platform::Stream::out,
             options.json                    ? render_json(report)
             : options.format == Format::gnu ? render_gnu(report)
                                             : render_text(report));
  if (!report.outcome.complete) return kExitWouldStop;
  return options.strict && report.findings.count != 0 ? kExitWouldStop : kExitWouldWrite;
}

int act(platform::CheckHost& host, const Options& options) {
  switch (options.action) {
    case Action::help:
      write_text(host, platform::Stream::out, kUsageText);
      return kExitWouldWrite;
    case Action::version:
      write_text(host, platform::Stream::out, "tolvcheck " TOLVCHECK_VERSION "\n");
      return kExitWouldWrite;
    case Action::usage_error:
      write_text(host, platform::Stream::err,
                 "tolvcheck: " + shown(options.error) +
                     "\nTry 'tolvcheck --help' for more information.\n");
      return kExitUsage;
    case Action::dump:
      return dump(host, options);
    case Action::effective:
      return show_effective(host);
    case Action::report:
      return report(host, options);
  }
  return kExitUsage;
}

}  // namespace

int run_tolvcheck(platform::CheckHost& host, const std::vector<std::string>& arguments) {
  const Options options = parse_command_line(arguments);
  int status = kExitUsage;
  try {
    status = act(host, options);
  } catch (const std::bad_alloc&) {
    // In pieces, since building the text could fail as well.
    platform::print_in_pieces(host, platform::Stream::err, "tolvcheck: not enough memory\n",
                              platform::kNativeLineEnd);
    status = kExitOutOfMemory;
  }
  // An answer that never reached its reader is no answer, whatever it said.
  const platform::Failure lost = host.console_failure(platform::Stream::out);
  if (lost == platform::Failure::none) return status;
  write_text(host, platform::Stream::err,
             std::string("tolvcheck: the output could not be written: ") +
                 platform::failure_text(lost) + "\n");
  return kExitNotWritten;
}

}  // namespace tolv::check
