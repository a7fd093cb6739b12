#include "platform/posix/directory_listings.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>

#include "platform/path_syntax.h"
#include "platform/posix/paths.h"

namespace tolv::platform::posix {
namespace {

// Orders by the lower-case spelling alone; bytes compare unsigned.
int compare_folded(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(ascii_lower(a[i]));
    const auto y = static_cast<unsigned char>(ascii_lower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// The view ends at the terminator stored after each name, and holds only while `names` is not
// changed.
std::string_view name_at(const std::string& names, std::uint32_t start) {
  return std::string_view(names.c_str() + start);
}

class OpenDirectory {
 public:
  explicit OpenDirectory(const std::string& path) : dir_(::opendir(system_name(path))) {}
  OpenDirectory(const OpenDirectory&) = delete;
  OpenDirectory& operator=(const OpenDirectory&) = delete;
  ~OpenDirectory() {
    if (dir_ != nullptr) ::closedir(dir_);
  }
  DIR* get() const { return dir_; }

 private:
  DIR* dir_;
};

}  // namespace

std::string DirectoryListings::answer_key(const std::string& directory, std::string_view name) {
  std::string key = directory;
  key.push_back('\0');
  key.append(name);
  return key;
}

// One pass over the directory, entry by entry: the lookup's answer, and the
// whole listing when `listing` holds one to fill and it stays under the
// limit (it is reset when it does not).
DirectoryListings::ReadOutcome DirectoryListings::read(const std::string& directory,
                                                       std::string_view name, Lookup& found,
                                                       std::optional<Listing>& listing) const {
  const OpenDirectory dir(directory);
  if (dir.get() == nullptr) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadOutcome::missing;
    return errno == EACCES ? ReadOutcome::unlisted : ReadOutcome::failed;
  }
  found = {Presence::absent, {}};
  for (;;) {
    // Only readdir's own errno tells its end from an error.
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) break;
    const std::string_view entry_name(entry->d_name);
    if (entry_name == "." || entry_name == "..") continue;
    if (compare_folded(entry_name, name) == 0 && found.spelling != name &&
        (found.presence == Presence::absent || entry_name == name || entry_name < found.spelling)) {
      found = {Presence::found, std::string(entry_name)};
    }
    if (!listing) continue;
    if (listing->names.size() + entry_name.size() + 1 +
            (listing->starts.size() + 1) * sizeof(std::uint32_t) >
        listing_limit_) {
      listing.reset();
      continue;
    }
    listing->starts.push_back(static_cast<std::uint32_t>(listing->names.size()));
    listing->names.append(entry_name);
    listing->names.push_back('\0');
  }
  // An error part way is a listing that could not be made, not an empty one.
  if (errno != 0) return ReadOutcome::failed;
  if (!listing) return ReadOutcome::listed;
  listing->names.shrink_to_fit();
  listing->starts.shrink_to_fit();
  const std::string& names = listing->names;
  std::sort(listing->starts.begin(), listing->starts.end(),
            [&names](std::uint32_t a, std::uint32_t b) {
              const std::string_view x = name_at(names, a);
              const std::string_view y = name_at(names, b);
              const int folded = compare_folded(x, y);
              return folded != 0 ? folded < 0 : x < y;
            });
  return ReadOutcome::listed;
}

Lookup DirectoryListings::find_in(const Listing& listing, std::string_view name) {
  auto match = std::lower_bound(listing.starts.begin(), listing.starts.end(), name,
                                [&listing](std::uint32_t start, std::string_view wanted) {
                                  return compare_folded(name_at(listing.names, start), wanted) < 0;
                                });
  const auto matches = [&](decltype(match) at) {
    return at != listing.starts.end() && compare_folded(name_at(listing.names, *at), name) == 0;
  };
  if (!matches(match)) return {Presence::absent, {}};
  const std::string_view first = name_at(listing.names, *match);
  // lower_bound lands on the first of the names that differ only in case. With README and readme
  // present, "readme" gets its exact match, while "Readme" gets README.
  for (auto same = match; matches(same); ++same) {
    if (name_at(listing.names, *same) == name) return {Presence::found, std::string(name)};
  }
  return {Presence::found, std::string(first)};
}

Lookup DirectoryListings::look_up_kept(const std::string& directory, std::string_view name) const {
  if (const Listing* kept = listings_.find(directory)) return find_in(*kept, name);
  const Known* known = directories_.find(directory);
  if (known != nullptr && *known == Known::missing) return {Presence::absent, {}};
  if (const Lookup* answer = answers_.find(answer_key(directory, name))) return *answer;
  return {};
}

Lookup DirectoryListings::look_up(const std::string& directory, std::string_view name) {
  Lookup found = look_up_kept(directory, name);
  if (found.presence != Presence::unknown) return found;
  const Known* known = directories_.find(directory);
  if (known != nullptr && *known == Known::unlisted) return {Presence::unlisted, {}};
  const bool read_before = known != nullptr && *known == Known::read_once;
  std::optional<Listing> listing;
  if (read_before) listing.emplace();
  switch (read(directory, name, found, listing)) {
    case ReadOutcome::failed:
      return {};
    case ReadOutcome::missing:
      directories_.keep(directory, Known::missing);
      return {Presence::absent, {}};
    case ReadOutcome::unlisted:
      directories_.keep(directory, Known::unlisted);
      return {Presence::unlisted, {}};
    case ReadOutcome::listed:
      break;
  }
  if (listing) {
    const std::size_t bytes = listing->bytes();
    if (listings_.keep(directory, std::move(*listing), bytes) != nullptr) return found;
  }
  if (read_before) {
    directories_.replace(directory, Known::too_large, 0);
  } else if (known == nullptr) {
    directories_.keep(directory, Known::read_once);
  }
  answers_.keep(answer_key(directory, name), found, found.spelling.capacity());
  return found;
}

}  // namespace tolv::platform::posix
