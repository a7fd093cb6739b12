// The editor kit in editors/ colours the keywords of the keyword table, no
// more and no fewer: a keyword added to the table must be added there too.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "config/config_reader.h"

namespace tolv {
namespace {

std::string kit_file(const std::string& name) {
  std::ifstream in(std::string(TOLVCTL_EDITOR_KIT_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> table_names() {
  std::set<std::string> names;
  for (const Keyword& keyword : keyword_table()) names.emplace(keyword.name);
  return names;
}

// The words of each alternation that `group` finds, split at `separator`.
std::vector<std::set<std::string>> keyword_lists(const std::string& text, const std::regex& group,
                                                 const std::string& separator) {
  std::vector<std::set<std::string>> lists;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), group);
       it != std::sregex_iterator(); ++it) {
    std::string words = (*it)[1];
    std::set<std::string> list;
    for (std::size_t start = 0;;) {
      const std::size_t end = words.find(separator, start);
      list.insert(words.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + separator.size();
    }
    lists.push_back(list);
  }
  return lists;
}

TEST(EditorKit, ListsTheKeywordsOfTheTable) {
  // A line's start, optional blanks, and the words: vim's ^\%(A\|B\) and
  // nano's ^(A|B).
  const struct {
    const char* file;
    std::regex group;
    const char* separator;
  } files[] = {
      {"vim/syntax/tolvane.vim", std::regex(R"(\^(?:\[ \\t\]\\\+)?\\%\(([A-Za-z\\|]+)\\\))"),
       "\\|"},
      {"nano/tolvane.nanorc", std::regex(R"(\^(?:\[\[:blank:\]\]\+)?\(([A-Za-z|]+)\))"), "|"},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.file);
    const std::string text = kit_file(file.file);
    ASSERT_FALSE(text.empty()) << "cannot read " << TOLVCTL_EDITOR_KIT_DIR << "/" << file.file;
    const auto lists = keyword_lists(text, file.group, file.separator);
    // The keywords in the first column, and indented.
    ASSERT_EQ(lists.size(), 2u);
    for (const auto& list : lists) EXPECT_EQ(list, table_names());
  }
}

}  // namespace
}  // namespace tolv
