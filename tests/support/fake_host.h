// An in-memory host: files, directories, drives and environment set up by a
// test, console bytes recorded, and the process end turned into an exception.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/system_host.h"

namespace tolv::testing {

struct ProcessExit {
  int status;
};

// Code page 932 (Japanese) as Windows gives it: lead bytes 0x81-0x9F and
// 0xE0-0xFC; the half-width katakana between them are single bytes.
platform::CodePage code_page_932();

class FakeHost : public platform::SystemHost {
 public:
  // Paths are used as they are written, except that backslashes and
  // slashes are the same and ASCII case is ignored, as on the drive-letter
  // platform.
  void add_file(const std::string& path, std::string content);
  void add_directory(const std::string& path);
  void add_drive(char letter);
  void set_env(const std::string& name, const std::string& value);
  // Set before any path is added: paths are read in this code page.
  void set_code_page(const platform::CodePage& code_page);
  // The variable's value, or the current directory, holds a character the
  // code page cannot show.
  void hide_environment(const std::string& name);
  void hide_current_directory();
  // Every later write of this file fails this way.
  void fail_writes(const std::string& path, platform::WriteStage stage,
                   platform::Failure failure = platform::Failure::other);
  // Every later replacement of this file is refused before anything is
  // written, as a read-only file is, and replace_refusal foresees it.
  void refuse_replace(const std::string& path,
                      platform::Failure failure = platform::Failure::read_only);

  bool has_file(const std::string& path) const;
  std::string file(const std::string& path) const;

  std::string out;
  std::string err;
  std::vector<std::string> opened;  // paths handed to open_input, in order
  // Standard output takes nothing and fails this way (a full disk, a closed
  // pipe); none: it takes everything.
  platform::Failure out_failure = platform::Failure::none;

  void write_console(platform::Stream stream, std::string_view bytes) override;
  platform::Failure console_failure(platform::Stream stream) override;
  std::optional<std::string> environment(std::string_view name) const override;
  const platform::CodePage& ansi_code_page() const override { return code_page_; }
  bool environment_shown(std::string_view name) const override;
  bool current_directory_shown() const override { return current_directory_shown_; }
  platform::OpenedInput open_input(const std::string& path) override;
  // The in-memory tree has one kind of name: host names are its paths.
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
  std::string key(const std::string& path) const;

  platform::CodePage code_page_;
  std::set<std::string> hidden_env_;
  bool current_directory_shown_ = true;

  std::map<std::string, std::string> files_;
  std::map<std::string, std::uint64_t> file_ids_;
  std::set<std::string> directories_;
  std::set<char> drives_;
  std::vector<std::pair<std::string, std::string>> env_;
  std::map<std::string, platform::WriteOutcome> failing_writes_;
  std::map<std::string, platform::Failure> refused_replacements_;
};

}  // namespace tolv::testing
