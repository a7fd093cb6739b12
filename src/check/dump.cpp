#include "check/dump.h"

namespace tolv::check {

namespace {

// More than either record: enough to tell the size of any file that is not one.
constexpr std::size_t kReadLimit = std::size_t{1024} * 1024;

}  // namespace

std::optional<std::string> read_up_to(platform::InputFile& file, std::size_t limit) {
  std::string bytes;
  char buffer[4096];
  while (bytes.size() <= limit) {
    const std::ptrdiff_t got = file.read(buffer, sizeof buffer);
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

DumpedFile dump_file(platform::CheckHost& host, const std::string& path) {
  DumpedFile dumped{path, std::nullopt, {}};
  // Names on the command line are the host's own, as for any other tool.
  const platform::OpenedInput opened = host.open_host_file(path);
  if (!opened.file) {
    dumped.error = std::string("cannot be opened: ") + platform::failure_text(opened.failure);
    return dumped;
  }
  const std::optional<std::string> bytes = read_up_to(*opened.file, kReadLimit);
  if (!bytes) {
    dumped.error = platform::failure_text(platform::Failure::read_error);
    return dumped;
  }
  const std::optional<RecordKind> kind = record_kind_of_size(bytes->size());
  if (!kind) {
    dumped.error = bytes->size() > kReadLimit ? "more than " + std::to_string(kReadLimit) + " bytes"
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

}  // namespace tolv::check
