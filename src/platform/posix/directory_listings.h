// Names of a directory found ignoring case, with what was learnt kept within
// a run: a directory is read as a stream, never held whole unless it is
// small, and what a lookup found is kept as an answer, so that no name
// costs a directory read more than once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cache_budget.h"

namespace tolv::platform::posix {

enum class Presence {
  found,     // an entry of that name, spelled as the directory spells it
  absent,    // no entry matches, or the directory itself is not there
  unknown,   // the system could not be asked
  unlisted,  // the directory is there but may not be listed
};

struct Lookup {
  Presence presence = Presence::unknown;
  std::string spelling;
};

class DirectoryListings {
 public:
  // What is learnt is kept under `budget`, which other caches may share.
  explicit DirectoryListings(CacheBudget& budget)
      : listing_limit_(budget.limit() / 4),
        listings_(budget),
        answers_(budget),
        directories_(budget) {}

  // How `directory` spells `name`: as given when it holds that exact name,
  // otherwise the first entry that matches it ignoring ASCII case in byte
  // order. Reads the directory unless what it holds is known.
  Lookup look_up(const std::string& directory, std::string_view name);

  // The same from what is kept alone, without asking the system; unknown
  // when nothing kept answers it (a directory that may not be listed still
  // holds the names spelled as on disk).
  Lookup look_up_kept(const std::string& directory, std::string_view name) const;

  // Lets every directory be read again, after the run itself changed one.
  void forget_all() {
    listings_.forget_all();
    answers_.forget_all();
    directories_.forget_all();
  }

 private:
  // All names of one directory end to end, and where each starts, sorted by
  // the name folded to lower case, then by its bytes.
  struct Listing {
    std::string names;
    std::vector<std::uint32_t> starts;
    std::size_t bytes() const {
      return names.capacity() + starts.capacity() * sizeof(std::uint32_t);
    }
  };

  // What is known of a directory without its listing. A directory is held
  // whole only once a second name is looked up in it, so that one looked up
  // for a single name (the usual case: one directory setting, one output)
  // costs an answer, however large it is.
  enum class Known : unsigned char {
    read_once,  // read for one name; listed whole if another follows
    too_large,  // its listing does not fit: only answers are kept
    missing,    // not there: nothing in it exists
    unlisted,   // there, but may not be listed
  };

  enum class ReadOutcome { listed, missing, unlisted, failed };
  ReadOutcome read(const std::string& directory, std::string_view name, Lookup& found,
                   std::optional<Listing>& listing) const;
  static Lookup find_in(const Listing& listing, std::string_view name);
  static std::string answer_key(const std::string& directory, std::string_view name);

  // A directory's listing is held whole only while it stays under this
  // share of the budget, so that no one directory crowds out the rest.
  std::size_t listing_limit_;

  BoundedCache<Listing> listings_;
  // By directory and name: the lookup's result, found or absent.
  BoundedCache<Lookup> answers_;
  BoundedCache<Known> directories_;
};

}  // namespace tolv::platform::posix
