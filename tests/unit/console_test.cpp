#include "platform/console.h"

#include <gtest/gtest.h>

#include "fake_host.h"

namespace tolv {
namespace {

TEST(ConsoleText, LineFeedsBecomeCrLfAndCarriageReturnsStay) {
  const struct {
    const char* text;
    const char* console;
  } cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"line\n", "line\r\n"},
      {"\n\n", "\r\n\r\n"},
      {"\r\nmessage\n", "\r\r\nmessage\r\n"},
      {"cr\ralone", "cr\ralone"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::to_console_text(c.text), c.console) << "text: " << c.text;
    // The piecewise form of the out-of-memory stop writes the same bytes.
    testing::FakeHost host;
    platform::print_in_pieces(host, platform::Stream::out, c.text);
    EXPECT_EQ(host.out, c.console) << "text: " << c.text;
    // With a plain line feed for its line end, as tolvcheck's native output
    // has, the text goes out as it is, whole or in pieces.
    testing::FakeHost native;
    platform::print(native, platform::Stream::out, c.text, "\n");
    platform::print_in_pieces(native, platform::Stream::err, c.text, "\n");
    EXPECT_EQ(native.out, c.text);
    EXPECT_EQ(native.err, c.text);
  }
}

TEST(ConsoleText, StreamsAreKeptApart) {
  testing::FakeHost host;
  platform::print_out(host, "out\n");
  platform::print_err(host, "err\n");
  EXPECT_EQ(host.out, "out\r\n");
  EXPECT_EQ(host.err, "err\r\n");
}

}  // namespace
}  // namespace tolv
