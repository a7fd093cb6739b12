#include "check/tolvcheck.h"

#include <new>

#include "check/check_run.h"
#include "check/command_line.h"
#include "check/effective_view.h"
#include "check/json_report.h"
#include "check/record_decoder.h"
#include "check/text_report.h"
#include "platform/console.h"

namespace tolv::check {

namespace {

// tolvcheck's own output: plain text with the platform's line ends.
void write_text(platform::CheckHost& host, platform::Stream stream, std::string_view text) {
  platform::print(host, stream, text, platform::kNativeLineEnd);
}

// More than either record: enough to tell the size of any file that is not one.
constexpr std::size_t kDumpReadLimit = std::size_t{1024} * 1024;

// Reads one file by its name on this host and decodes it, or says why not.
DumpedFile dump_file(platform::CheckHost& host, const std::string& path) {
  DumpedFile dumped{path, std::nullopt, {}};
  // Names on the command line are the host's own, as for any other tool.
  const platform::OpenedInput opened = host.open_host_file(path);
  if (!opened.file) {
    dumped.error = std::string("cannot be opened: ") + platform::failure_text(opened.failure);
    return dumped;
  }
  const std::optional<std::string> bytes = read_up_to(*opened.file, kDumpReadLimit);
  if (!bytes) {
    dumped.error = platform::failure_text(platform::Failure::read_error);
    return dumped;
  }
  const std::optional<RecordKind> kind = record_kind_of_size(bytes->size());
  if (!kind) {
    dumped.error = bytes->size() > kDumpReadLimit
                       ? "more than " + std::to_string(kDumpReadLimit) + " bytes"
                       : counted(bytes->size(), "byte", "bytes");
    const char* joint = ": neither a ";
    for (const RecordKind each : kRecordKinds) {
      dumped.error += joint + std::string(record_file_name(each)) + " (" +
                      std::to_string(record_size(each)) + " bytes)";
      joint = " nor a ";
    }
    return dumped;
  }
  dumped.record = decode_record(*kind, *bytes);
  return dumped;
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
