#include "check/tolvcheck.h"

#include <new>

#include "check/check_run.h"
#include "check/command_line.h"
#include "check/console_text.h"
#include "check/dump.h"
#include "check/json_report.h"
#include "check/text_report.h"

namespace tolv::check {

namespace {

int dump(platform::ReadOnlyHost& host, const Options& options) {
  std::vector<DumpedFile> files;
  int status = kExitWouldWrite;
  for (const std::string& path : options.files) {
    files.push_back(dump_file(host, path));
    if (!files.back().record) {
      write_text(host, platform::Stream::err,
                 "tolvcheck: " + shown(path) + ": " + shown(files.back().error) + "\n");
      status = kExitUsage;
    }
  }
  if (options.json) {
    write_text(host, platform::Stream::out, render_dump_json(files));
    return status;
  }
  bool first = true;
  for (const DumpedFile& file : files) {
    if (!file.record) continue;
    write_text(host, platform::Stream::out,
               (first ? "" : "\n") + render_dump_text(file.path, *file.record));
    first = false;
  }
  return status;
}

int report(platform::ReadOnlyHost& host, const Options& options) {
  const Report report = build_report(host);
  write_text(host, platform::Stream::out, options.json ? render_json(report) : render_text(report));
  if (!report.outcome.complete) return kExitWouldStop;
  return options.strict && report.findings_count != 0 ? kExitWouldStop : kExitWouldWrite;
}

}  // namespace

int run_tolvcheck(platform::ReadOnlyHost& host, const std::vector<std::string>& arguments) {
  const Options options = parse_command_line(arguments);
  try {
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
      case Action::report:
        return report(host, options);
    }
  } catch (const std::bad_alloc&) {
    write_text(host, platform::Stream::err, "tolvcheck: not enough memory\n");
    return kExitWouldStop;
  }
  return kExitUsage;
}

}  // namespace tolv::check
