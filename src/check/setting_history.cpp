/*
 * Overwrites the oldest of the ring's four slots with one line's file, number, text and value, so
 * a fifth line lands in slot 0.
 */
#include "check/setting_history.h"

namespace tolv::check {

void SettingHistory::record(std::size_t file, std::size_t number, std::string_view text,
                            const std::optional<std::string>& value) {
  Line& line = ring_[count_ % ring_.size()];
  line.file = file;
  line.number = number;
  line.text.assign(text);
  if (!value) {
    line.value.reset();
  } else if (line.value) {
    line.value->assign(*value);
  } else {
    line.value = value;
  }
  ++count_;
}

}  // namespace tolv::check
