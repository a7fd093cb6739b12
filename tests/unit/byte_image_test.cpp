/*
 * Writes signed and unsigned numbers and a short text into one small image, then checks the raw
 * bytes and what the reader makes of them.
 */
#include "output/byte_image.h"

#include <gtest/gtest.h>

#include <string>

namespace tolv {
namespace {

// What put_ writes, least significant byte first, ImageReader reads back.
TEST(ByteImage, NumbersReadBackAsWritten) {
  std::array<unsigned char, 12> image{};
  put_i16(image, 0, -2);
  put_u16(image, 2, 0xBEEF);
  put_u32(image, 4, 0x01020304u);
  put_text(image, 8, 4, "ab");
  const std::string bytes(image.begin(), image.end());
  EXPECT_EQ(bytes.substr(0, 8), std::string("\xFE\xFF\xEF\xBE\x04\x03\x02\x01", 8));
  const ImageReader reader(bytes);
  EXPECT_EQ(reader.i16(0), -2);
  EXPECT_EQ(reader.i16(2), static_cast<std::int16_t>(0xBEEF));
  EXPECT_EQ(reader.u32(4), 0x01020304u);
  // Byte 5 is the second lowest of 0x01020304, stored as 04 03 02 01 from offset 4.
  EXPECT_EQ(reader.byte(5), 0x03);
  EXPECT_EQ(reader.bytes(8, 4), std::string("ab\0\0", 4));
}

}  // namespace
}  // namespace tolv
