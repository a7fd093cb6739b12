// The host tolvcheck reads through: files, directories and the environment
// are the real ones, while the console text that tolvctl would print is
// kept for the report, and nothing is ever written to disk.
#pragma once

#include <cstddef>
#include <string>

#include "platform/platform.h"

namespace tolv::check {

class CaptureHost : public platform::Host {
 public:
  explicit CaptureHost(platform::Host& real) : real_(real) {}

  // The console text since the last call, with CR LF line ends as tolvctl
  // prints them.
  std::string take_console_text();
  bool has_console_text() const { return !console_.empty(); }
  // How often something asked to replace a file (refused every time).
  std::size_t replace_requests() const { return replace_requests_; }

  void write_console(platform::Stream stream, std::string_view bytes) override;
  std::optional<std::string> environment(std::string_view name) const override;
  platform::OpenedInput open_input(const std::string& path) override;
  platform::OpenedInput open_host_file(const std::string& host_name) override;
  std::optional<std::string> host_path(const std::string& path) const override;
  bool entry_exists(const std::string& path) const override;
  bool is_directory(const std::string& path) const override;
  bool drive_exists(char letter) const override;
  platform::WriteOutcome replace_file(const std::string& path, const unsigned char* data,
                                      std::size_t size) override;
  platform::Failure replace_refusal(const std::string& path) const override;
  [[noreturn]] void exit_process(int status) override;

 private:
  platform::Host& real_;
  std::string console_;
  std::size_t replace_requests_ = 0;
};

}  // namespace tolv::check
