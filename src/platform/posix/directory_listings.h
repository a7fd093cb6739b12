// Directory listings kept within a run, so that names looked up ignoring
// case cost one directory read per directory, not one per name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cache_budget.h"

namespace tolv::platform::posix {

enum class Presence {
  found,    // an entry of that name, spelled as the directory spells it
  absent,   // no entry matches, or the directory itself is not there
  unknown,  // the directory could not be read
};

struct Lookup {
  Presence presence = Presence::unknown;
  std::string spelling;
};

class DirectoryListings {
 public:
  // Listings are kept under `budget`, which other caches may share.
  explicit DirectoryListings(CacheBudget& budget) : listings_(budget) {}

  // How `directory` spells `name`: as given when it holds that exact name,
  // otherwise the first entry that matches it ignoring ASCII case in byte
  // order. Reads the directory unless its listing is kept.
  Lookup look_up(const std::string& directory, std::string_view name);

  // The same from a kept listing alone, without asking the system; unknown
  // when none is kept.
  Lookup look_up_kept(const std::string& directory, std::string_view name) const;

  // Lets every listing be read again, after the run itself changed a
  // directory.
  void forget_all() { listings_.forget_all(); }

 private:
  // All names of one directory end to end, and where each starts, sorted by
  // the name folded to lower case, then by its bytes. A directory that is
  // not there is kept as one without names, for the cost of its key.
  struct Listing {
    std::string names;
    std::vector<std::uint32_t> starts;
    std::size_t bytes() const {
      return names.capacity() + starts.capacity() * sizeof(std::uint32_t);
    }
  };

  enum class ReadOutcome { listed, missing, unreadable };
  static ReadOutcome read_listing(const std::string& directory, Listing& listing);
  static Lookup find_in(const Listing& listing, std::string_view name);

  BoundedCache<Listing> listings_;
};

}  // namespace tolv::platform::posix
