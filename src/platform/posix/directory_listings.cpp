#include "platform/posix/directory_listings.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <limits>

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

std::string_view name_at(const std::string& names, std::uint32_t start) {
  return std::string_view(names.c_str() + start);
}

}  // namespace

DirectoryListings::ReadOutcome DirectoryListings::read_listing(const std::string& directory,
                                                               Listing& listing) {
  DIR* dir = ::opendir(system_name(directory));
  if (dir == nullptr) {
    return errno == ENOENT || errno == ENOTDIR ? ReadOutcome::missing : ReadOutcome::unreadable;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    if (listing.names.size() > std::numeric_limits<std::uint32_t>::max() - name.size() - 1) {
      ::closedir(dir);
      return ReadOutcome::unreadable;
    }
    listing.starts.push_back(static_cast<std::uint32_t>(listing.names.size()));
    listing.names.append(name);
    listing.names.push_back('\0');
  }
  ::closedir(dir);
  listing.names.shrink_to_fit();
  listing.starts.shrink_to_fit();
  const std::string& names = listing.names;
  std::sort(listing.starts.begin(), listing.starts.end(),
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
  for (auto same = match; matches(same); ++same) {
    if (name_at(listing.names, *same) == name) return {Presence::found, std::string(name)};
  }
  return {Presence::found, std::string(first)};
}

Lookup DirectoryListings::look_up_kept(const std::string& directory, std::string_view name) const {
  const Listing* kept = listings_.find(directory);
  return kept != nullptr ? find_in(*kept, name) : Lookup{};
}

Lookup DirectoryListings::look_up(const std::string& directory, std::string_view name) {
  if (const Listing* kept = listings_.find(directory)) return find_in(*kept, name);
  Listing listing;
  switch (read_listing(directory, listing)) {
    case ReadOutcome::unreadable:
      return {};
    case ReadOutcome::missing:
    case ReadOutcome::listed:
      break;
  }
  Lookup found = find_in(listing, name);
  // A listing larger than the whole budget is read again for each name.
  const std::size_t bytes = listing.bytes();
  listings_.keep(directory, std::move(listing), bytes);
  return found;
}

}  // namespace tolv::platform::posix
