// The memory that the caches of one run may keep between them. A cache asks
// the budget before it keeps anything, at the cost of all it keeps: the
// value's bytes, the key's, and the map node around them, for answers that
// found nothing as much as for those that did. When the budget is spent,
// every cache under it forgets what it holds and they start again, so that
// none of them can crowd the others out; what is larger than the whole
// budget is looked up afresh each time rather than kept.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tolv::platform {

// A cache that can give everything it keeps back to its budget.
class ForgetfulCache {
 public:
  virtual void forget_all() = 0;

 protected:
  ~ForgetfulCache() = default;
};

class CacheBudget {
 public:
  static constexpr std::size_t kDefaultBytes = std::size_t{4} * 1024 * 1024;

  // What a map node costs beyond its key's and value's own bytes: the
  // node's links and hash, the key and value objects, the heap allocations'
  // headers, and the node's share of the bucket array.
  static constexpr std::size_t kEntryOverhead = 128;

  explicit CacheBudget(std::size_t limit = kDefaultBytes) : limit_(limit) {}
  CacheBudget(const CacheBudget&) = delete;
  CacheBudget& operator=(const CacheBudget&) = delete;

  // The cost of keeping one map entry whose key has `key_bytes` bytes and
  // whose value holds `value_bytes` bytes in all.
  static constexpr std::size_t entry_cost(std::size_t key_bytes, std::size_t value_bytes = 0) {
    return kEntryOverhead + key_bytes + value_bytes;
  }

  // Whether anything of this cost could ever be kept.
  bool could_fit(std::size_t cost) const { return cost <= limit_; }

  // Takes `cost` bytes, having every cache under the budget forget all it
  // keeps first when they are not left; false, taking nothing, when even
  // then they do not fit. What a cache handed out before may be gone after.
  bool take(std::size_t cost) {
    if (cost > limit_) return false;
    if (cost > limit_ - used_) {
      for (ForgetfulCache* cache : caches_) cache->forget_all();
      used_ = 0;
    }
    used_ += cost;
    return true;
  }

  // Gives back what a cache took and no longer keeps.
  void give_back(std::size_t cost) { used_ = cost < used_ ? used_ - cost : 0; }

  std::size_t used() const { return used_; }
  std::size_t limit() const { return limit_; }

  // Caches under the budget, so that a full budget empties them all.
  void join(ForgetfulCache& cache) { caches_.push_back(&cache); }
  void leave(ForgetfulCache& cache) {
    caches_.erase(std::remove(caches_.begin(), caches_.end(), &cache), caches_.end());
  }

 private:
  std::size_t limit_;
  std::size_t used_ = 0;
  std::vector<ForgetfulCache*> caches_;
};

// A map of answers kept under a budget, which several caches may share.
template <typename Value>
class BoundedCache final : public ForgetfulCache {
 public:
  explicit BoundedCache(CacheBudget& budget) : budget_(budget) { budget_.join(*this); }
  BoundedCache(const BoundedCache&) = delete;
  BoundedCache& operator=(const BoundedCache&) = delete;
  ~BoundedCache() {
    forget_all();
    budget_.leave(*this);
  }

  // The kept answer, valid until the next keep under the same budget.
  const Value* find(const std::string& key) const {
    const auto kept = entries_.find(key);
    return kept == entries_.end() ? nullptr : &kept->second;
  }

  // The same, for an answer to be changed in place.
  Value* find(const std::string& key) {
    const auto kept = entries_.find(key);
    return kept == entries_.end() ? nullptr : &kept->second;
  }

  // Gives a kept answer a new value that holds `value_bytes` as the first
  // did, or keeps it when it is not kept (any more).
  void replace(const std::string& key, Value value, std::size_t value_bytes = 0) {
    if (Value* kept = find(key)) {
      *kept = std::move(value);
    } else {
      keep(key, std::move(value), value_bytes);
    }
  }

  // Keeps the answer when the budget allows; `value_bytes` is what the value
  // holds beyond its own object. Returns the kept value, or nullptr when it
  // was not kept. A key already kept keeps its first answer.
  const Value* keep(std::string key, Value value, std::size_t value_bytes = 0) {
    if (const Value* kept = find(key)) return kept;
    const std::size_t cost = CacheBudget::entry_cost(key.size(), value_bytes + sizeof(Value));
    if (!budget_.take(cost)) return nullptr;
    held_ += cost;
    return &entries_.emplace(std::move(key), std::move(value)).first->second;
  }

  void forget_all() override {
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
