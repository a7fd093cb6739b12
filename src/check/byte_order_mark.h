// A byte-order mark at the start of a configuration file: editors put one
// there, and tolvctl, as it always has, reads it as text of the first line.
#pragma once

#include <string>
#include <string_view>

namespace tolv::check {

enum class ByteOrderMark { none, utf8, utf16_little_endian, utf16_big_endian };

ByteOrderMark byte_order_mark(std::string_view first_line);

// What tolvctl makes of such a file, and how to save it without the mark.
std::string byte_order_mark_words(ByteOrderMark mark, std::string_view first_line);

}  // namespace tolv::check
