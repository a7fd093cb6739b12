// Arbitrary bytes read with the block scans and with the plain scan: all
// must hand out the same lines, line numbers and cut flags, whichever
// filter asks, and tolvcheck's filter every line that tolvcheck looks at.
//
// The first byte chooses the line limit and the size of the reads, the
// second the size of the buffer; the rest is the file.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const unsigned choice = data[0];
  const unsigned sized = data[1];
  const std::string_view content(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::size_t limit = choice & 1 ? 254 : 1 + (choice >> 1) % 40;
  const std::size_t chunk = choice & 2 ? 65536 : 1 + choice % 97;
  // Every size up to 300, then some larger, up to one read of the file.
  const std::size_t buffer = sized < 200   ? 1 + sized
                             : sized < 250 ? 201 + (sized - 200) * 2
                             : sized < 255 ? 1000 + (sized - 250) * 13
                                           : 65536;
  for (const auto filter : tolv::testing::kScanFilters) {
    const auto plain = lines_handed_out(content, buffer, chunk, LineScan::plain, filter, limit);
    for (const LineScan scan : fast_scans()) {
      require(plain == lines_handed_out(content, buffer, chunk, scan, filter, limit));
    }
  }
  for (const LineScan scan : fast_scans()) {
    require(tolv::testing::checked_line_missed(content, buffer, chunk, scan).empty());
  }
  return 0;
}
