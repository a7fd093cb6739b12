// Directory listings kept within a run, so that names looked up ignoring
// case cost one directory read per directory, not one per name (POSIX
// only).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tolv::platform {

class DirectoryListings {
 public:
  // `budget` bounds the bytes all kept listings take together.
  explicit DirectoryListings(std::size_t budget = kDefaultBudget) : budget_(budget) {}

  // The entry of `directory` that matches `name` ignoring ASCII case, the
  // first in byte order when several do; nullopt when none does or the
  // directory cannot be read.
  std::optional<std::string> find_ignoring_case(const std::string& directory,
                                                std::string_view name);

  // Lets every listing be read again, after the run itself changed a
  // directory.
  void forget_all();

  static constexpr std::size_t kDefaultBudget = std::size_t{4} * 1024 * 1024;

 private:
  // All names of one directory end to end, and where each starts, sorted by
  // the name folded to lower case, then by its bytes.
  struct Listing {
    std::string names;
    std::vector<std::uint32_t> starts;
    std::size_t bytes() const { return names.size() + starts.size() * sizeof(std::uint32_t); }
  };

  // False when the directory holds more names than a listing can index.
  static bool read_listing(const std::string& directory, Listing& listing);
  static std::optional<std::string> find_in(const Listing& listing, std::string_view name);

  std::size_t budget_;
  std::size_t used_ = 0;
  std::unordered_map<std::string, Listing> listings_;
};

}  // namespace tolv::platform
