#include "check/dump.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tolv::check {

namespace {

// More than either record: enough to tell the size of any file that is not one.
constexpr std::size_t kReadLimit = std::size_t{1024} * 1024;

}  // namespace

DumpedFile dump_file(const std::string& path) {
  DumpedFile dumped{path, std::nullopt, {}};
  errno = 0;
  // Names on the command line are the host's own, as for any other tool. The
  // C streams, not the C++ ones: those would pull into the Windows program
  // runtime imports that the oldest Windows it supports may lack.
  std::FILE* const input = std::fopen(path.c_str(), "rb");
  if (input == nullptr) {
    dumped.error = "cannot be opened";
    if (errno != 0) dumped.error += std::string(" (") + std::strerror(errno) + ")";
    return dumped;
  }
  std::string bytes;
  char buffer[4096];
  while (bytes.size() <= kReadLimit) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, input);
    bytes.append(buffer, got);
    if (got < sizeof buffer) break;
  }
  const bool failed = std::ferror(input) != 0;
  std::fclose(input);
  if (failed) {
    dumped.error = "cannot be read";
    return dumped;
  }
  const std::optional<RecordKind> kind = record_kind_of_size(bytes.size());
  if (!kind) {
    dumped.error = (bytes.size() > kReadLimit ? "more than " + std::to_string(kReadLimit)
                                              : std::to_string(bytes.size())) +
                   " bytes: neither a Tolvane.Prm (765 bytes) nor a Mail.Sys (174 bytes)";
    return dumped;
  }
  dumped.record = decode_record(*kind, bytes);
  return dumped;
}

}  // namespace tolv::check
