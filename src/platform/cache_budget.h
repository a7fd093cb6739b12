// The memory that the caches of one run may keep between them. A cache asks
// the budget before it keeps anything, at the cost of all it keeps: the
// value's bytes, the key's, and the map node around them, for answers that
// found nothing as much as for those that did. When the budget says no, the
// cache forgets what it holds (giving it back) and asks again; what still
// does not fit is looked up afresh each time rather than kept.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>

namespace tolv::platform {

class CacheBudget {
 public:
  static constexpr std::size_t kDefaultBytes = std::size_t{4} * 1024 * 1024;

  // What a map node costs beyond its key's and value's own bytes: the
  // node's links and hash, the key and value objects, the heap allocations'
  // headers, and the node's share of the bucket array.
  static constexpr std::size_t kEntryOverhead = 128;

  explicit constexpr CacheBudget(std::size_t limit = kDefaultBytes) : limit_(limit) {}
  CacheBudget(const CacheBudget&) = delete;
  CacheBudget& operator=(const CacheBudget&) = delete;

  // The cost of keeping one map entry whose key has `key_bytes` bytes and
  // whose value holds `value_bytes` bytes of its own storage.
  static constexpr std::size_t entry_cost(std::size_t key_bytes, std::size_t value_bytes = 0) {
    return kEntryOverhead + key_bytes + value_bytes;
  }

  // Whether anything of this cost could ever be kept.
  constexpr bool could_fit(std::size_t cost) const { return cost <= limit_; }

  // Takes `cost` bytes; false, taking nothing, when they are not left.
  bool take(std::size_t cost) {
    if (cost > limit_ - used_) return false;
    used_ += cost;
    return true;
  }

  // Gives back what a cache took and no longer keeps.
  void give_back(std::size_t cost) { used_ = cost < used_ ? used_ - cost : 0; }

  std::size_t used() const { return used_; }
  std::size_t limit() const { return limit_; }

 private:
  std::size_t limit_;
  std::size_t used_ = 0;
};

// A map of answers kept under a budget, which several caches may share.
template <typename Value>
class BoundedCache {
 public:
  explicit BoundedCache(CacheBudget& budget) : budget_(budget) {}
  BoundedCache(const BoundedCache&) = delete;
  BoundedCache& operator=(const BoundedCache&) = delete;
  ~BoundedCache() { forget_all(); }

  const Value* find(const std::string& key) const {
    const auto kept = entries_.find(key);
    return kept == entries_.end() ? nullptr : &kept->second;
  }

  // Keeps the answer when the budget allows, after forgetting the others if
  // it must; `value_bytes` is what the value holds beyond its own object.
  // Returns the kept value, or nullptr when it was not kept. A key already
  // kept keeps its first answer.
  const Value* keep(std::string key, Value value, std::size_t value_bytes = 0) {
    const std::size_t cost = CacheBudget::entry_cost(key.size(), value_bytes + sizeof(Value));
    if (!budget_.could_fit(cost)) return nullptr;
    if (!budget_.take(cost)) {
      forget_all();
      if (!budget_.take(cost)) return nullptr;
    }
    const auto placed = entries_.try_emplace(std::move(key), std::move(value));
    if (placed.second) {
      held_ += cost;
    } else {
      budget_.give_back(cost);
    }
    return &placed.first->second;
  }

  void forget_all() {
    entries_.clear();
    budget_.give_back(held_);
    held_ = 0;
  }

  std::size_t size() const { return entries_.size(); }

 private:
  CacheBudget& budget_;
  std::unordered_map<std::string, Value> entries_;
  std::size_t held_ = 0;
};

}  // namespace tolv::platform
