/*
 * Stands in for the operating system in tests, with files, directories, drives and variables held
 * in memory. Paths pass through key(), which brings different spellings of one name to a single
 * form, and that form indexes the maps of files, directories and planned failures alike. A test
 * sets the host up first and then runs the program on it; afterwards it looks at the recorded
 * output, the opened paths and the stored files. Planned failures are consulted before a write
 * changes anything.
 */
#include "fake_host.h"

#include <algorithm>

#include "platform/path_syntax.h"

namespace tolv::testing {

namespace {

// Reads from its own copy of the content, so replacing the file later does not change an input
// that is already open.
class StringInput : public platform::InputFile {
 public:
  StringInput(std::string content, std::uint64_t id) : content_(std::move(content)), id_(id) {}
  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    // pos_ never passes the size, so the subtraction cannot wrap. At the end n is 0, which is the
    // end-of-file answer.
    const std::size_t n = std::min(size, content_.size() - pos_);
    std::copy_n(content_.data() + pos_, n, buffer);
    pos_ += n;
    return static_cast<std::ptrdiff_t>(n);
  }
  // The first number is the same for all files; the id alone tells them apart.
  platform::FileIdentity identity() const override { return {1, id_}; }

 private:
  std::string content_;
  std::size_t pos_ = 0;
  std::uint64_t id_;
};

}  // namespace

platform::CodePage code_page_932() {
  platform::CodePage code_page;
  code_page.number = 932;
  code_page.lead_bytes.add(0x81, 0x9f);
  code_page.lead_bytes.add(0xe0, 0xfc);
  return code_page;
}

// Brings a path to the form used for lookups: M:/Mail/./Tolvane.Cfg becomes m:\mail\tolvane.cfg. A
// relative path is not joined to a current directory, so x.inc and M:\x.inc are different entries.
std::string FakeHost::key(const std::string& path) const {
  const platform::LeadBytes& lead = code_page_.lead_bytes;
  // Lexically resolved, as both real hosts resolve "." and "..".
  platform::ParsedPath parsed = platform::parse_path(path, lead);
  // Trailing blanks of the last component are not part of the name.
  if (!parsed.components.empty()) {
    std::string& last = parsed.components.back();
    while (!last.empty() && last.back() == ' ') last.pop_back();
  }
  std::string k;
  switch (parsed.base) {
    case platform::PathBase::drive:
      k = std::string(1, platform::ascii_lower(parsed.drive)) + ":";
      break;
    case platform::PathBase::network:
      // This backslash and the one put before the first component make up the two that begin a
      // network name.
      k = "\\";
      break;
    case platform::PathBase::current_drive:
    case platform::PathBase::relative:
      break;
  }
  const bool rooted = parsed.base != platform::PathBase::relative;
  bool first = true;
  for (const std::string& component : parsed.components) {
    if (rooted || !first) k.push_back('\\');
    first = false;
    // Case is folded for single-byte letters only, as Windows folds it.
    for (std::size_t pos = 0; pos < component.size();) {
      // Steps by whole characters, because the second byte of a pair may look like a letter. In
      // code page 932 the pair 0x83 0x41 stays as it is, while a single 0x41 is folded to 0x61.
      const std::size_t size = lead.character_size(component, pos);
      k.append(size == 1 ? std::string(1, platform::ascii_lower(component[pos]))
                         : component.substr(pos, size));
      pos += size;
    }
  }
  return k;
}

void FakeHost::add_file(const std::string& path, std::string content) {
  const std::string k = key(path);
  files_[k] = std::move(content);
  // emplace leaves an existing id alone, so a file keeps its identity when its content is
  // replaced. Ids count up from 1.
  file_ids_.emplace(k, file_ids_.size() + 1);
}

void FakeHost::add_directory(const std::string& path) { directories_.insert(key(path)); }
void FakeHost::add_drive(char letter) { drives_.insert(platform::ascii_lower(letter)); }
void FakeHost::set_env(const std::string& name, const std::string& value) {
  env_.emplace_back(name, value);
}
void FakeHost::set_code_page(const platform::CodePage& code_page) { code_page_ = code_page; }
void FakeHost::hide_environment(const std::string& name) { hidden_env_.insert(name); }
void FakeHost::hide_current_directory() { current_directory_shown_ = false; }
// A hidden variable is still returned by environment(); only this answer tells that its value
// cannot be shown.
bool FakeHost::environment_shown(std::string_view name) const {
  for (const std::string& hidden : hidden_env_) {
    if (platform::equal_ignoring_ascii_case(hidden, name)) return false;
  }
  return true;
}
void FakeHost::fail_writes(const std::string& path, platform::WriteStage stage,
                           platform::Failure failure) {
  failing_writes_[key(path)] = platform::WriteOutcome{stage, failure, {}, {}};
}

void FakeHost::refuse_replace(const std::string& path, platform::Failure failure) {
  refused_replacements_[key(path)] = failure;
}

bool FakeHost::has_file(const std::string& path) const { return files_.count(key(path)) != 0; }
std::string FakeHost::file(const std::string& path) const { return files_.at(key(path)); }

void FakeHost::write_console(platform::Stream stream, std::string_view bytes) {
  // The bytes are dropped, not kept for later, and console_failure gives the reason. Standard
  // error goes on working.
  if (stream == platform::Stream::out && out_failure != platform::Failure::none) return;
  (stream == platform::Stream::out ? out : err).append(bytes);
}

platform::Failure FakeHost::console_failure(platform::Stream stream) {
  return stream == platform::Stream::out ? out_failure : platform::Failure::none;
}

// Looks through the variables in the order they were set, so the first of two equal names decides.
std::optional<std::string> FakeHost::environment(std::string_view name) const {
  for (const auto& [variable, value] : env_) {
    if (platform::equal_ignoring_ascii_case(variable, name)) return value;
  }
  return std::nullopt;
}

platform::OpenedInput FakeHost::open_input(const std::string& path) {
  // Recorded as written and before the lookup, so failed attempts and those through open_host_file
  // are listed too.
  opened.push_back(path);
  const auto found = files_.find(key(path));
  if (found == files_.end()) {
    return {nullptr, directories_.count(key(path)) != 0 ? platform::Failure::not_regular
                                                        : platform::Failure::not_found};
  }
  return {std::make_unique<StringInput>(found->second, file_ids_.at(found->first)),
          platform::Failure::none};
}

platform::OpenedInput FakeHost::open_host_file(const std::string& host_name) {
  return open_input(host_name);
}

// The key serves as the host name: folding it again changes nothing, so open_host_file finds the
// same entry.
std::optional<std::string> FakeHost::host_path(const std::string& path) const { return key(path); }

bool FakeHost::entry_exists(const std::string& path) const {
  return files_.count(key(path)) != 0 || directories_.count(key(path)) != 0;
}

bool FakeHost::is_directory(const std::string& path) const {
  return directories_.count(key(path)) != 0;
}

bool FakeHost::drive_exists(char letter) const {
  return drives_.count(platform::ascii_lower(letter)) != 0;
}

// A refusal comes first, then a planned write failure, and only then is the content stored. Either
// failure leaves the old file as it was.
platform::WriteOutcome FakeHost::replace_file(const std::string& path, const unsigned char* data,
                                              std::size_t size) {
  if (const platform::Failure refusal = replace_refusal(path); refusal != platform::Failure::none)
    return {platform::WriteStage::open_failed, refusal, {}, {}};
  const auto failing = failing_writes_.find(key(path));
  if (failing != failing_writes_.end()) return failing->second;
  add_file(path, std::string(reinterpret_cast<const char*>(data), size));
  return {};
}

// A refusal set by the test goes before the answer for a directory.
platform::Failure FakeHost::replace_refusal(const std::string& path) const {
  const auto refused = refused_replacements_.find(key(path));
  if (refused != refused_replacements_.end()) return refused->second;
  return directories_.count(key(path)) != 0 ? platform::Failure::is_directory
                                            : platform::Failure::none;
}

// The exception unwinds to the test, which keeps the promise not to return without ending the test
// run.
void FakeHost::exit_process(int status) { throw ProcessExit{status}; }

}  // namespace tolv::testing
