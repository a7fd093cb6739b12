#include "platform/posix/directory_listings.h"

#include <dirent.h>

#include <algorithm>
#include <limits>

#include "platform/path_syntax.h"

namespace tolv::platform {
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

bool DirectoryListings::read_listing(const std::string& directory, Listing& listing) {
  DIR* dir = ::opendir(directory.c_str());
  // Kept as an empty listing: nothing in a run creates the directory.
  if (dir == nullptr) return true;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    if (listing.names.size() > std::numeric_limits<std::uint32_t>::max() - name.size() - 1) {
      ::closedir(dir);
      return false;
    }
    listing.starts.push_back(static_cast<std::uint32_t>(listing.names.size()));
    listing.names.append(name);
    listing.names.push_back('\0');
  }
  ::closedir(dir);
  const std::string& names = listing.names;
  std::sort(listing.starts.begin(), listing.starts.end(),
            [&names](std::uint32_t a, std::uint32_t b) {
              const std::string_view x = name_at(names, a);
              const std::string_view y = name_at(names, b);
              const int folded = compare_folded(x, y);
              return folded != 0 ? folded < 0 : x < y;
            });
  return true;
}

std::optional<std::string> DirectoryListings::find_in(const Listing& listing,
                                                      std::string_view name) {
  const auto first =
      std::lower_bound(listing.starts.begin(), listing.starts.end(), name,
                       [&listing](std::uint32_t start, std::string_view wanted) {
                         return compare_folded(name_at(listing.names, start), wanted) < 0;
                       });
  if (first == listing.starts.end()) return std::nullopt;
  const std::string_view candidate = name_at(listing.names, *first);
  if (compare_folded(candidate, name) != 0) return std::nullopt;
  return std::string(candidate);
}

std::optional<std::string> DirectoryListings::find_ignoring_case(const std::string& directory,
                                                                 std::string_view name) {
  const auto kept = listings_.find(directory);
  if (kept != listings_.end()) return find_in(kept->second, name);
  Listing listing;
  if (!read_listing(directory, listing)) return std::nullopt;
  std::optional<std::string> found = find_in(listing, name);
  // Bounded: a listing too large for the budget is read for each name, and
  // the kept ones are all dropped when a new one would not fit.
  const std::size_t bytes = listing.bytes();
  if (bytes <= budget_) {
    if (used_ + bytes > budget_) forget_all();
    used_ += bytes;
    listings_.emplace(directory, std::move(listing));
  }
  return found;
}

void DirectoryListings::forget_all() {
  listings_.clear();
  used_ = 0;
}

}  // namespace tolv::platform
