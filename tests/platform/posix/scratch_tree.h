// A scratch directory tree for tests of the real POSIX host, removed with
// everything in it when the test ends.
#pragma once

#include <string>
#include <vector>

namespace tolv::testing {

class ScratchTree {
 public:
  ScratchTree();
  ~ScratchTree();
  ScratchTree(const ScratchTree&) = delete;
  ScratchTree& operator=(const ScratchTree&) = delete;

  const std::string& root() const { return root_; }
  std::string path(const std::string& relative) const { return root_ + "/" + relative; }

  void file(const std::string& relative, const std::string& content = "") const;
  void directory(const std::string& relative) const;
  // <prefix>/dosdevices/<letter>: leads to `target` (relative to the root).
  void drive(const std::string& prefix, char letter, const std::string& target) const;
  std::string read(const std::string& relative) const;
  // The names in a directory of the tree, sorted.
  std::vector<std::string> entries(const std::string& relative) const;

 private:
  std::string root_;
};

}  // namespace tolv::testing
