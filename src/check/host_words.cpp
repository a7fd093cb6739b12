/*
 * Describes in words how a name from the configuration lies on this host, asking the CheckHost it
 * is handed about drives, code page and paths. host_name_of gives either a path or a reason, which
 * it takes from no_host_path_words, while the functions for leading separators and relative
 * directories return nullopt when they have nothing to say. Nothing is kept from one call to the
 * next.
 */
#include "check/host_words.h"

#include "config/directory_text.h"
#include "platform/name_problem.h"
#include "platform/path_syntax.h"

namespace tolv::check {

// Meant for a name already known to have no path. The causes are tested in turn and the last line
// is what remains, so a name that does have a path would be called too long.
std::string no_host_path_words(const platform::CheckHost& host, const std::string& name) {
  const platform::NameCheck check = platform::check_name(name, host.ansi_code_page().lead_bytes);
  if (check.problem != platform::NameProblem::none) return platform::name_problem_words(check);
  if (!platform::is_absolute_name(name) && !host.current_directory_shown()) {
    return "the current directory holds a character that code page " +
           std::to_string(host.ansi_code_page().number) + " cannot show";
  }
  if (platform::has_drive_prefix(name) && !host.drive_exists(name[0])) {
    // The braces build a string of two characters. A name starting with "c:" is reported as drive
    // "C:", but the entry named as absent from the search directory is "c:" in lower case.
    const std::string drive = {platform::ascii_upper(name[0]), ':'};
    const std::optional<platform::DriveSearch> search = host.drive_search();
    if (!search) return "there is no drive " + drive;
    // An empty directory means that there was no place to search, which needs other words than a
    // search that found no entry.
    if (search->directory.empty()) {
      return "drive " + drive +
             " is not mapped: neither WINEPREFIX nor HOME is set, so no drive is";
    }
    return "drive " + drive + " is not mapped: there is no " +
           std::string{platform::ascii_lower(name[0]), ':'} + " in " + search->directory +
           " (the prefix from " + search->variable + ")";
  }
  return platform::failure_text(platform::Failure::path_too_long);
}

HostName host_name_of(const platform::CheckHost& host, const std::string& name) {
  if (name.empty()) return {std::nullopt, "the name is empty"};
  // A name that fails the check never reaches host_path; no_host_path_words repeats the check to
  // word the reason.
  const bool nameable = platform::check_name(name, host.ansi_code_page().lead_bytes).problem ==
                        platform::NameProblem::none;
  if (std::optional<std::string> path = nameable ? host.host_path(name) : std::nullopt) {
    return {std::move(path), {}};
  }
  return {std::nullopt, no_host_path_words(host, name)};
}

bool names_current_drive_root(std::string_view value) {
  return !value.empty() && platform::is_separator(value[0]) &&
         platform::parse_path(value).base == platform::PathBase::current_drive;
}

// `exists` and `host_path` are taken as the caller found them and are not looked up again, so they
// must belong to this same value.
std::optional<std::string> leading_separator_words(const platform::CheckHost& host,
                                                   std::string_view keyword, std::string_view value,
                                                   bool exists,
                                                   const std::optional<std::string>& host_path) {
  if (!names_current_drive_root(value)) return std::nullopt;
  const std::optional<platform::CurrentDrive> drive = host.current_drive();
  if (!drive) return std::nullopt;
  std::string words = std::string(keyword) + " " + std::string(value) + " starts with " + value[0] +
                      ", which tolvctl reads as the root of the current drive";
  // Letter 0 stands for a current directory on no mapped drive; the root is then the host's own.
  if (drive->letter != 0) {
    words += ", " + std::string{drive->letter, ':'} + " (" + drive->root + ")";
  } else {
    words +=
        "; the current directory is on no mapped drive, so that is the host root " + drive->root;
  }
  words += ": on this host that gives " +
           (host_path ? *host_path : no_host_path_words(host, std::string(value))) +
           (exists ? ", which exists" : ", which does not exist");
  // Only a forward slash can also start a path of the host itself, so a value with a leading
  // backslash is not tried as one.
  if (value[0] == '/' && host.is_host_directory(std::string(value))) {
    // With no mapped drive the current root is the host root, so an existing directory is indeed
    // found, but only for as long as tolvctl runs from such a place. In the other cases it looks
    // elsewhere.
    words += "; " + std::string(value) + " is also a directory of this host, " +
             (drive->letter != 0 || !exists
                  ? "which tolvctl does not look at: name it with its drive letter"
                  : "but tolvctl finds it only while it runs on no mapped drive: name it with "
                    "its drive letter");
  }
  return words;
}

std::optional<std::string> relative_directory_words(const platform::CheckHost& host,
                                                    std::string_view keyword,
                                                    std::string_view value,
                                                    const std::optional<std::string>& prefix,
                                                    const std::string& tested) {
  // Done before the tests, so that a value of nothing but blanks counts as empty.
  value = without_trailing_blanks(value);
  if (!prefix || value.empty() || platform::is_absolute_name(value)) return std::nullopt;
  // Joined as they stand, so any separator needed between the two must already be in one of them.
  // That the directory is absent below the current one is not tested here: the words below say so
  // on the caller's account.
  const std::string below = *prefix + tested;
  if (!host.is_directory(below)) return std::nullopt;
  std::string words = std::string(keyword) + " " + shown(value) +
                      " is relative, so tolvctl looks for it below the current directory, "
                      "where it does not exist; below the configuration directory it is " +
                      shown(below);
  const std::optional<std::string> host_path = host.host_path(below);
  // The host path is added only where it differs from the name just shown.
  if (host_path && *host_path != below) words += " (on this host " + shown(*host_path) + ")";
  return words + ": run tolvctl in the configuration directory, or write the directory in full";
}

// There is no default, so a compiler can warn when a new kind is not handled; `other` leaves the
// switch for the general words at the end.
std::string entry_words(platform::EntryKind kind) {
  switch (kind) {
    case platform::EntryKind::none:
    case platform::EntryKind::regular_file:
      return {};
    case platform::EntryKind::directory:
      return "a directory";
    case platform::EntryKind::dangling_link:
      return "a symbolic link to a name that does not exist";
    case platform::EntryKind::fifo:
      return "a FIFO (named pipe)";
    case platform::EntryKind::device:
      return "a device";
    case platform::EntryKind::socket:
      return "a socket";
    case platform::EntryKind::other:
      break;
  }
  return "no regular file";
}

}  // namespace tolv::check
