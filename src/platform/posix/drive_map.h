// Drive-letter paths mapped to host paths the way Wine maps them: drive
// roots through <prefix>/dosdevices, the current drive found from the
// current directory, and names found ignoring ASCII case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/name_problem.h"
#include "platform/path_syntax.h"
#include "platform/posix/directory_listings.h"
#include "platform/report_queries.h"

namespace tolv::platform::posix {

struct MappedName {
  // The host path; for a name that is not ordinary, only the drive's root.
  std::string path;
  NameKind kind = NameKind::ordinary;
  // Known not to exist: a directory on the way, or the last name, is not
  // there, so nothing need ask the system about it.
  bool missing = false;
  // Not there as spelt, and the directory that would hold it another way
  // may not be listed: whether it exists is not known.
  bool unlisted = false;
};

class DriveMap {
 public:
  // `wine_prefix` is the prefix directory, empty when there is none (then
  // no drive is mapped); `current_directory` is the host's absolute current
  // directory, empty when it is unknown. Listings are kept under `budget`.
  DriveMap(std::string wine_prefix, std::string current_directory, CacheBudget& budget);

  // The host directory of a drive's root; nullopt when it is not mapped.
  std::optional<std::string> drive_root(char letter) const;

  // The host path of a drive-letter path and how Windows sees the name;
  // nullopt when it is on no drive here (an unmapped drive, a network
  // name). A name that ends in a separator keeps a final slash.
  std::optional<MappedName> map_name(std::string_view path) const;

  // The host path of an ordinary name; nullopt for any other.
  std::optional<std::string> map_path(std::string_view path) const;

  // Names were added to or removed from a directory by the run itself.
  void directory_changed();

  // A mapped path with its drive link resolved, as the sysop knows the
  // directory: /srv/fido/mail rather than <prefix>/dosdevices/f:/mail.
  std::string resolve_drive_link(const std::string& host_path) const;

  // The drive a leading separator means, its root with the link resolved.
  platform::CurrentDrive current_drive_shown() const;

  // The directory searched for drive letters.
  std::string dosdevices() const;

 private:
  // The drive of the current directory, and where it lies below the root.
  struct CurrentPlace {
    char letter = 0;
    std::string root = "/";
    std::vector<std::string> components;
    bool known = false;  // false: the current directory is unknown
  };

  CurrentPlace find_current_place() const;
  Lookup find_component(const std::string& directory, std::string_view name) const;
  // Found on first use; neither the prefix nor the current directory
  // changes during a run.
  const CurrentPlace& current_place() const;
  // <prefix>/dosdevices is a directory; found on first use.
  bool has_drive_directory() const;

  std::string wine_prefix_;
  // Each drive's root with its link resolved, found on first use: a
  // report shows many paths on the same few drives.
  mutable std::optional<std::string> resolved_roots_[26];
  std::string current_directory_;
  mutable std::optional<bool> has_drive_directory_;
  mutable std::optional<CurrentPlace> current_place_;
  mutable DirectoryListings listings_;
};

}  // namespace tolv::platform::posix
