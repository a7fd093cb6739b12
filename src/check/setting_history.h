// The lines that set one setting, kept the way a large configuration can
// afford: the latest few in a ring whose texts are overwritten in place, so
// that a setting repeated a million times costs no allocation a line. The
// report's Setting is made from it once the reading is over.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/report.h"

namespace tolv::check {

constexpr std::size_t kKeptOverrides = 3;

class SettingHistory {
 public:
  // `file` indexes the files read.
  void record(std::size_t file, std::size_t number, std::string_view text,
              const std::optional<std::string>& value);

  // The setting's value, the line that decided it and the latest lines it
  // overrode; `origin_of` makes an Origin of a file index, a line number
  // and the line's text.
  template <typename OriginOf>
  void fill(Setting& setting, const OriginOf& origin_of) const {
    if (count_ == 0) return;
    const Line& last = at(0);
    setting.value = last.value;
    setting.origin = origin_of(last.file, last.number, last.text);
    setting.overridden.clear();
    for (std::size_t back = 1; back < count_ && back <= kKeptOverrides; ++back) {
      const Line& earlier = at(back);
      setting.overridden.push_back(
          Overridden{origin_of(earlier.file, earlier.number, earlier.text), earlier.value});
    }
    setting.overridden_count = count_ - 1;
  }

 private:
  struct Line {
    std::size_t file = 0;
    std::size_t number = 0;
    std::string text;
    std::optional<std::string> value;
  };
  // The line `back` places before the latest.
  const Line& at(std::size_t back) const { return ring_[(count_ - 1 - back) % ring_.size()]; }

  std::array<Line, kKeptOverrides + 1> ring_;
  std::size_t count_ = 0;
};

}  // namespace tolv::check
