#include "platform/posix/drive_map.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/path_syntax.h"
#include "platform/posix/paths.h"

namespace tolv::platform::posix {
namespace {

std::string join(const std::string& base, std::string_view name) {
  std::string result = base;
  if (result.empty() || result.back() != '/') result.push_back('/');
  result.append(name);
  return result;
}

}  // namespace

DriveMap::DriveMap(std::string wine_prefix, std::string current_directory, CacheBudget& budget)
    : wine_prefix_(std::move(wine_prefix)),
      current_directory_(std::move(current_directory)),
      listings_(budget) {}

std::string DriveMap::dosdevices() const {
  return wine_prefix_.empty() ? std::string() : wine_prefix_ + "/dosdevices";
}

// Tested once: without the directory no drive exists, and a run would
// otherwise test all 26 letters in it before it reads anything.
bool DriveMap::has_drive_directory() const {
  if (!has_drive_directory_) {
    struct stat info {};
    const std::string directory = wine_prefix_ + "/dosdevices";
    has_drive_directory_ = ::stat(system_name(directory), &info) == 0 && S_ISDIR(info.st_mode);
  }
  return *has_drive_directory_;
}

std::optional<std::string> DriveMap::drive_root(char letter) const {
  if (wine_prefix_.empty() || !has_drive_directory()) return std::nullopt;
  std::string root = wine_prefix_ + "/dosdevices/";
  root.push_back(ascii_lower(letter));
  root.push_back(':');
  struct stat info {};
  if (::stat(system_name(root), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return root;
}

// As Wine finds it: the deepest directory above the current directory (or
// itself) that is a drive's root, the first letter when several drives
// share it. Without one, the host root stands for the drive (Wine maps z:
// to it).
DriveMap::CurrentPlace DriveMap::find_current_place() const {
  CurrentPlace drive;
  const std::string& cwd = current_directory_;
  if (cwd.empty() || cwd[0] != '/') return drive;
  drive.known = true;
  drive.components = parse_path(cwd).components;
  struct Root {
    char letter;
    std::string path;
    struct stat info;
  };
  std::vector<Root> roots;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    if (auto root = drive_root(letter)) {
      Root entry{letter, *root, {}};
      if (::stat(system_name(*root), &entry.info) == 0) roots.push_back(std::move(entry));
    }
  }
  for (std::size_t depth = drive.components.size() + 1; depth-- > 0;) {
    std::string ancestor = "/";
    for (std::size_t i = 0; i < depth; ++i) ancestor = join(ancestor, drive.components[i]);
    struct stat info {};
    if (::stat(system_name(ancestor), &info) != 0) continue;
    for (const Root& root : roots) {
      if (root.info.st_dev != info.st_dev || root.info.st_ino != info.st_ino) continue;
      drive.letter = root.letter;
      drive.root = root.path;
      drive.components.erase(drive.components.begin(),
                             drive.components.begin() + static_cast<std::ptrdiff_t>(depth));
      return drive;
    }
  }
  return drive;
}

// The entry of `directory` spelled `name`: exact spelling first, otherwise
// the first match ignoring ASCII case in byte order. What is kept answers
// without a system call; otherwise the exact name is tried, and only when it
// is not there is the directory read: an exactly spelled name needs no
// listing.
Lookup DriveMap::find_component(const std::string& directory, std::string_view name) const {
  Lookup kept = listings_.look_up_kept(directory, name);
  if (kept.presence != Presence::unknown) return kept;
  struct stat info {};
  if (::lstat(system_name(join(directory, name)), &info) == 0) {
    return {Presence::found, std::string(name)};
  }
  if (errno == ENOTDIR) return {Presence::absent, {}};
  if (errno != ENOENT) return {};
  return listings_.look_up(directory, name);
}

void DriveMap::directory_changed() { listings_.forget_all(); }

std::string DriveMap::resolve_drive_link(const std::string& host_path) const {
  const std::string devices = dosdevices();
  // <dosdevices>/x: followed by the end or a slash.
  if (devices.empty() || host_path.compare(0, devices.size(), devices) != 0 ||
      host_path.size() < devices.size() + 3 || host_path[devices.size()] != '/' ||
      host_path[devices.size() + 2] != ':' ||
      (host_path.size() > devices.size() + 3 && host_path[devices.size() + 3] != '/')) {
    return host_path;
  }
  const char letter = ascii_lower(host_path[devices.size() + 1]);
  if (letter < 'a' || letter > 'z') return host_path;
  std::optional<std::string>& resolved = resolved_roots_[letter - 'a'];
  if (!resolved) {
    const std::unique_ptr<char, decltype(&std::free)> real(
        ::realpath(host_path.substr(0, devices.size() + 3).c_str(), nullptr), &std::free);
    resolved = real ? std::string(real.get()) : host_path.substr(0, devices.size() + 3);
  }
  std::string rest = host_path.substr(devices.size() + 3);
  if (*resolved == "/" && !rest.empty()) return rest;
  return *resolved + rest;
}

platform::CurrentDrive DriveMap::current_drive_shown() const {
  const CurrentPlace& current = current_place();
  return {ascii_upper(current.letter), resolve_drive_link(current.root)};
}

const DriveMap::CurrentPlace& DriveMap::current_place() const {
  if (!current_place_) current_place_ = find_current_place();
  return *current_place_;
}

std::optional<MappedName> DriveMap::map_name(std::string_view path) const {
  const CurrentPlace& current = current_place();
  // X:name is relative to the drive's current directory: the process's own
  // on the current drive, the root on any other.
  const bool on_current_drive = has_drive_prefix(path) && current.letter != 0 &&
                                ascii_lower(path[0]) == current.letter &&
                                (path.size() == 2 || !is_separator(path[2]));
  const bool ends_in_separator = !path.empty() && is_separator(path.back());
  ParsedPath parsed = parse_path(on_current_drive ? path.substr(2) : path);
  MappedName mapped;
  mapped.kind = classify_parsed_name(parsed, ends_in_separator);
  std::string& result = mapped.path;
  switch (parsed.base) {
    case PathBase::network:
      return std::nullopt;
    case PathBase::drive: {
      auto root = drive_root(parsed.drive);
      if (!root) return std::nullopt;
      result = *root;
      break;
    }
    case PathBase::current_drive:
      result = current.root;
      break;
    case PathBase::relative:
      if (!current.known) {
        result = ".";
        break;
      }
      // Below the current directory, names are found from it: its path is
      // the host's own, and the system is given them relative to it.
      if (parsed.components.empty() || parsed.components.front() != "..") {
        result = current_directory_;
        break;
      }
      // Resolved by name from the drive's root, so that .. stops there.
      parsed.components = resolve_relative(current.components, parsed.components);
      if (parsed.components.size() >= current.components.size() &&
          std::equal(current.components.begin(), current.components.end(),
                     parsed.components.begin())) {
        result = current_directory_;
        parsed.components.erase(
            parsed.components.begin(),
            parsed.components.begin() + static_cast<std::ptrdiff_t>(current.components.size()));
      } else {
        result = current.root;
      }
      break;
  }
  if (mapped.kind != NameKind::ordinary) return mapped;
  for (const std::string& component : parsed.components) {
    if (mapped.missing || mapped.unlisted || component == "..") {
      result = join(result, component);
      continue;
    }
    const Lookup found = find_component(result, component);
    mapped.missing = found.presence == Presence::absent;
    mapped.unlisted = found.presence == Presence::unlisted;
    result = join(result, found.presence == Presence::found ? found.spelling : component);
  }
  // Kept, so that the host too takes the name for a directory only.
  if (ends_in_separator && result.back() != '/') result.push_back('/');
  return mapped;
}

std::optional<std::string> DriveMap::map_path(std::string_view path) const {
  auto mapped = map_name(path);
  if (!mapped || mapped->kind != NameKind::ordinary) return std::nullopt;
  return std::move(mapped->path);
}

}  // namespace tolv::platform::posix
