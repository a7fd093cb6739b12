/*
 * Gives a test a real directory tree below TMPDIR, or /tmp when that is unset or empty. The
 * constructor makes a uniquely named root, the other methods build or read entries by names
 * relative to it, and the destructor removes the whole tree.
 */
#include "scratch_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace tolv::testing {

ScratchTree::ScratchTree() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tolvctl-host-XXXXXX";
  // mkdtemp writes the unique name over the six X's in place, so it needs the writable buffer, and
  // root_ may be taken from it only afterwards.
  if (::mkdtemp(&pattern[0]) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  root_ = pattern;
}

ScratchTree::~ScratchTree() {
  // With an error_code these calls report failures there and do not throw filesystem errors out of
  // the destructor.
  std::error_code ignored;
  // Read-only entries made by a test must not stop the removal.
  std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(root_, ignored);
}

void ScratchTree::file(const std::string& relative, const std::string& content) const {
  const std::filesystem::path target = path(relative);
  std::filesystem::create_directories(target.parent_path());
  // The temporary stream closes at the end of the statement, so the content is written out before
  // a test reads it.
  std::ofstream(target, std::ios::binary) << content;
}

void ScratchTree::directory(const std::string& relative) const {
  std::filesystem::create_directories(path(relative));
}

void ScratchTree::drive(const std::string& prefix, char letter, const std::string& target) const {
  directory(prefix + "/dosdevices");
  directory(target);
  std::filesystem::create_directory_symlink(
      path(target), path(prefix + "/dosdevices/" + std::string(1, letter) + ":"));
}

std::string ScratchTree::read(const std::string& relative) const {
  std::ifstream in(path(relative), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::vector<std::string> ScratchTree::entries(const std::string& relative) const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path(relative))) {
    names.push_back(entry.path().filename().string());
  }
  // A directory_iterator has no specified order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tolv::testing
