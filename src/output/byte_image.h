// Fixed layouts are built and read byte by byte: numbers little-endian, least
// significant byte first, never through a struct's memory image.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tolv {

template <std::size_t N>
void put_u16(std::array<unsigned char, N>& image, std::size_t offset, std::uint16_t value) {
  image.at(offset) = static_cast<unsigned char>(value & 0xFFu);
  image.at(offset + 1) = static_cast<unsigned char>(value >> 8);
}

template <std::size_t N>
void put_i16(std::array<unsigned char, N>& image, std::size_t offset, std::int16_t value) {
  put_u16(image, offset, static_cast<std::uint16_t>(value));
}

template <std::size_t N>
void put_u32(std::array<unsigned char, N>& image, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) {
    image.at(offset + i) = static_cast<unsigned char>((value >> (8 * i)) & 0xFFu);
  }
}

// The text followed by zero bytes up to the end of the field; the caller has
// checked that the text and its terminator fit.
template <std::size_t N>
void put_text(std::array<unsigned char, N>& image, std::size_t offset, std::size_t field_size,
              std::string_view text) {
  for (std::size_t i = 0; i < field_size; ++i) {
    image.at(offset + i) = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
  }
}

// An image read back the same way, for whoever decodes one.
class ImageReader {
 public:
  explicit ImageReader(std::string_view image) : image_(image) {}

  unsigned char byte(std::size_t offset) const {
    return static_cast<unsigned char>(image_.at(offset));
  }
  std::int16_t i16(std::size_t offset) const {
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(byte(offset) | static_cast<unsigned>(byte(offset + 1)) << 8));
  }
  std::uint32_t u32(std::size_t offset) const {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      value |= static_cast<std::uint32_t>(byte(offset + i)) << (8 * i);
    }
    return value;
  }
  std::string_view bytes(std::size_t offset, std::size_t size) const {
    return image_.substr(offset, size);
  }

 private:
  std::string_view image_;
};

}  // namespace tolv
