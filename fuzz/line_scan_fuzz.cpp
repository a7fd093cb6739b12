// Arbitrary bytes read with the block scan and with the plain scan, for
// every buffer size from 1 up and a few large ones: both must hand out the
// same lines, line numbers and cut flags, whichever lines are asked for.
//
// The first byte chooses the line limit and the size of the reads; the rest
// is the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_input.h"
#include "line_scan_check.h"

namespace {

using tolv::fuzz::require;
using tolv::lines::LineScan;
using tolv::testing::fast_scans;
using tolv::testing::lines_handed_out;
using tolv::testing::ScanFilter;

// Every size up to here, beyond it a few: inputs stay fast to run.
constexpr std::size_t kEverySizeUpTo = 300;

void check(std::string_view content, std::size_t buffer, std::size_t chunk, std::size_t limit) {
  for (ScanFilter filter : {ScanFilter::every_line, ScanFilter::first_bytes, ScanFilter::first_two,
                            ScanFilter::mixed}) {
    const auto plain = lines_handed_out(content, buffer, chunk, LineScan::plain, filter, limit);
    for (LineScan scan : fast_scans()) {
      require(plain == lines_handed_out(content, buffer, chunk, scan, filter, limit));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned choice = data[0];
  const std::string_view content(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t limit = choice & 1 ? 254 : 1 + (choice >> 1) % 40;
  const std::size_t chunk = choice & 2 ? 65536 : 1 + choice % 97;
  const std::size_t largest =
      content.size() + 1 < kEverySizeUpTo ? content.size() + 1 : kEverySizeUpTo;
  for (std::size_t buffer = 1; buffer <= largest; ++buffer) check(content, buffer, chunk, limit);
  for (std::size_t buffer : {511u, 1024u, 1025u, 4096u, 65536u}) {
    if (buffer < content.size() + 64) check(content, buffer, chunk, limit);
  }
  return 0;
}
