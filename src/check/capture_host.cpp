/*
 * Stands between the conversion code and the real host: questions and reads are passed on, console
 * text is collected in memory, and requests to replace a file are counted and refused. The code
 * above it can thus run as it would for tolvctl and leave the files as they are.
 */
#include "check/capture_host.h"

#include <cstdlib>

namespace tolv::check {

// The swap empties the store, so the next call returns just what was printed in between.
std::string CaptureHost::take_console_text() {
  std::string text;
  text.swap(console_);
  return text;
}

// The stream is ignored: output and error text are kept together in the order written.
void CaptureHost::write_console(platform::Stream, std::string_view bytes) {
  console_.append(bytes);
}

std::optional<std::string> CaptureHost::environment(std::string_view name) const {
  return real_.environment(name);
}

platform::OpenedInput CaptureHost::open_input(const std::string& path) {
  return real_.open_input(path);
}

platform::OpenedInput CaptureHost::open_host_file(const std::string& host_name) {
  return real_.open_host_file(host_name);
}

std::optional<std::string> CaptureHost::host_path(const std::string& path) const {
  return real_.host_path(path);
}

bool CaptureHost::entry_exists(const std::string& path) const { return real_.entry_exists(path); }

bool CaptureHost::is_directory(const std::string& path) const { return real_.is_directory(path); }

bool CaptureHost::drive_exists(char letter) const { return real_.drive_exists(letter); }

platform::WriteOutcome CaptureHost::replace_file(const std::string&, const unsigned char*,
                                                 std::size_t) {
  ++replace_requests_;
  return {platform::WriteStage::open_failed, platform::Failure::other, {}};
}

// Asks the real host, unlike replace_file, whose fixed failure says nothing about the disk.
platform::Failure CaptureHost::replace_refusal(const std::string& path) const {
  return real_.replace_refusal(path);
}

void CaptureHost::exit_process(int status) {
  real_.exit_process(status);
  std::abort();  // exit_process does not return; the compiler cannot see through the call
}

}  // namespace tolv::check
