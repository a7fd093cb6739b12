// The recorder on the files: the configuration directory, each file read
// or passed over, and the input that stops the run.
#include "check/findings.h"
#include "check/host_words.h"
#include "check/recorder.h"
#include "check/text_report.h"
#include "config/config_reader.h"

namespace tolv::check {

// Fills report_.directory from the choice the reader made; tolvane and prefix are copied as given,
// so an unset one stays nullopt in the report.
void Recorder::config_dir_chosen(ConfigDirChoice why, const std::optional<std::string>& tolvane,
                                 const std::optional<std::string>& prefix) {
  ConfigDirectory& directory = report_.directory;
  directory.tolvane = tolvane;
  directory.prefix = prefix;
  // With TOLVANE unset nothing is looked for; build_report says whether
  // Tolvane.Cfg is here.
  directory.chosen_by = why == ConfigDirChoice::tolvane ? DirectoryChoice::tolvane
                        : why == ConfigDirChoice::config_in_current_directory
                            ? DirectoryChoice::current_directory
                            : DirectoryChoice::none;
  // Without a prefix "." is looked up, so the current directory gets a host path, or a reason for
  // having none, like any other.
  HostName host_name = host_name_of(host_, prefix.value_or("."));
  directory.host_path = std::move(host_name.path);
  directory.no_host_path = std::move(host_name.why_none);
  // tolvctl counts any entry of that name as there.
  if (why == ConfigDirChoice::config_in_current_directory) {
    directory.entry = entry_words(host_.entry_kind(kConfigFile));
  }
}

// Adds the file to report_.files and pushes it on open_, the stack of files being read. The open_
// entry holds the index of its FileRead, so the push to report_.files has to come first: with two
// files listed already, the new one gets index 2.
void Recorder::file_opened(const std::string& name, const std::string& path, int depth) {
  std::optional<std::string> host_path = host_.host_path(path);
  std::string host_file = host_path ? host_.editor_path(*host_path) : std::string();
  report_.files.push_back(FileRead{name, path, depth, std::move(host_path), 0, false});
  host_files_.push_back(host_file);
  open_.push_back(OpenFile{
      report_.files.size() - 1, path, std::move(host_file), {}, 0, false, std::nullopt, {}});
}

// Closes the innermost open file. A near miss is otherwise kept when the next line arrives; one on
// the last line has no next line, so it is kept here, before pop_back drops the entry that holds
// it.
void Recorder::file_finished(const std::string&, std::size_t lines) {
  if (open_.empty()) return;
  if (open_.back().near_miss) keep_near_miss(open_.back());
  report_.files[open_.back().index].lines = lines;
  open_.pop_back();
}

// Two bounds apply separately: the list of skipped Includes and the findings of this kind. An
// Include past both is only counted, which spares the host lookup.
void Recorder::include_passed_over(const std::string& name, const std::string& path,
                                   SkipReason reason, platform::Failure) {
  ++report_.skipped_count;
  const bool listed = report_.skipped.size() < kKeptSkipped;
  // tolvctl's own warning tells of a loop already.
  const bool noted = reason != SkipReason::include_loop &&
                     count_finding(report_, FindingKind::include_passed_over);
  if (!listed && !noted) return;
  FileSkipped skipped{current_origin(), name, path, reason, {}, {}, {}};
  if (name.empty()) {
    skipped.no_host_path = "the Include line names no file";
  } else {
    HostName host_name = host_name_of(host_, path);
    skipped.host_path = std::move(host_name.path);
    skipped.no_host_path = std::move(host_name.why_none);
  }
  // The finding goes first because it reads skipped, which the push to the list then moves from.
  if (noted) {
    report_.findings.push_back(Finding{skipped.include,
                                       FindingKind::include_passed_over,
                                       "Include " + name + " passed over: " + skip_words(skipped),
                                       {}});
  }
  if (listed) report_.skipped.push_back(std::move(skipped));
}

// No Include line names these inputs, so the origin is nullopt, and they go to a list of their own
// without raising a finding here.
void Recorder::input_passed_over(const std::string& name, const std::string& path, SkipReason why) {
  HostName host_name = host_name_of(host_, path);
  inputs_passed_over_.push_back(
      FileSkipped{std::nullopt, name, path, why, std::move(host_name.path),
                  std::move(host_name.why_none), entry_words(host_.entry_kind(path))});
}

// Marks each file still open as stopped and adds one read_stop finding. When opened is true, the
// failing file must itself be on top of open_, since it is subtracted below.
void Recorder::reading_stopped(const std::string& name, const std::string& path,
                               platform::Failure failure, bool opened) {
  for (const OpenFile& file : open_) report_.files[file.index].stopped = true;
  // The Include line that names the file: the line last read in the file
  // that includes it.
  const std::size_t including = open_.size() - (opened ? 1 : 0);
  std::optional<Origin> at;
  if (including > 0) {
    const OpenFile& file = open_[including - 1];
    at = LineAt{file.path, file.host_file, file.number, file.line, file.cut}.origin();
  }
  const HostName host_name = host_name_of(host_, path);
  // The prefix depends on at, so the message is begun before at is moved into the finding.
  std::string message = (at ? "Include " : "") + name + " stops the run: ";
  // Failure::none means that no platform call failed: the run stopped at the bound on files.
  message += failure == platform::Failure::none
                 ? "reading it would pass the bound of " + std::to_string(kMaxFilesPerRun) +
                       " files in one run"
                 : std::string(platform::failure_text(failure));
  message += host_name.path ? " (on this host " + *host_name.path + ")" : "";
  add_finding(report_, std::move(at), FindingKind::read_stop, std::move(message));
}

}  // namespace tolv::check
