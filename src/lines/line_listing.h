// The listing of a stretch's lines from the masks of its blocks, written
// once for every block type: line_scan.h includes this file in the
// namespace of each, so that it is compiled for that namespace's CPU, and
// it has no guard. (Only line_scan.h includes it.)

// Lists in `out` the lines that end in the `span` bytes (1 up to
// kScanStretch) at `bytes`, whose first bytes `Block` lets through
// by `starts` and that `wanted` accepts, and returns how many. `available`
// bytes lie from `bytes` to the clean end; the lines with fewer than
// starts.bytes_from of them are judged on their first byte. Up to
// kScanReach bytes from the start of each block are read; those past the
// span are ignored.
template <typename Block, typename Wanted>
std::size_t list_lines(const StartBytes& starts, const Wanted& wanted, const char* bytes,
                       std::size_t span, std::size_t available, StretchMasks& masks,
                       ListedLines& out) {
  const Block block(starts);
  const std::size_t first_only_from =
      available > starts.bytes_from ? available - starts.bytes_from + 1 : 0;
  const std::size_t blocks = (span + kScanBlock - 1) / kScanBlock;
  // The blocks before the first that runs past the span or holds a line
  // judged on its first byte need no edge masks.
  const std::size_t whole_blocks = std::min(span, first_only_from) / kScanBlock;
  std::uint64_t carry = 1;  // a line starts the stretch
  std::size_t lines = 0;
  std::size_t count = 0;
  for (std::size_t index = 0; index < blocks; ++index) {
    const std::size_t offset = index * kScanBlock;
    BlockMasks found = block.masks(bytes + offset);
    if (index >= whole_blocks) {
      const std::uint64_t inside = block_inside(offset, span);
      found.line_feeds &= inside;
      found.starts = (found.starts | (found.firsts & block_from(offset, first_only_from))) & inside;
    }
    const std::uint64_t listed = ((found.line_feeds << 1) | carry) & found.starts;
    carry = found.line_feeds >> 63;
    masks.line_feeds[index] = found.line_feeds;
    if constexpr (!Block::kEveryStart) {
      masks.lines_before[index] = lines;
      lines += Block::count(found.line_feeds);
    }
    list_bits<Block::kListed>(listed, static_cast<std::uint16_t>(offset),
                              out.starts.data() + count);
    count += Block::count(listed);
  }
  std::size_t last_start = 0;
  for (std::size_t index = blocks; index-- > 0;) {
    if (masks.line_feeds[index] != 0) {
      last_start = index * kScanBlock + highest_bit(masks.line_feeds[index]) + 1;
      break;
    }
  }
  // Every line start is listed: one for each line feed, and the first,
  // but not one at the span's end.
  if constexpr (Block::kEveryStart) lines = count - 1 + (last_start == span ? 1 : 0);
  masks.lines = lines;
  masks.last_start = last_start;
  // The last line start begins a line that ends after the stretch.
  if (count > 0 && out.starts[count - 1] == last_start) --count;

  std::size_t hits = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t start = out.starts[i];
    if (!wanted(bytes + start, available - start)) continue;
    std::size_t line_feed;
    std::size_t index;
    if constexpr (Block::kEveryStart) {
      // The next line starts after this one's line feed.
      line_feed = (i + 1 < count ? out.starts[i + 1] : last_start) - 1;
      index = i;
    } else {
      std::size_t at = start / kScanBlock;
      const std::uint64_t before = (std::uint64_t{1} << (start % kScanBlock)) - 1;
      index = masks.lines_before[at] + Block::count(masks.line_feeds[at] & before);
      // A listed line is not the stretch's last: its line feed is in it.
      std::uint64_t ahead = masks.line_feeds[at] & ~before;
      while (ahead == 0) ahead = masks.line_feeds[++at];
      line_feed = at * kScanBlock + lowest_bit(ahead);
    }
    out.starts[hits] = static_cast<std::uint16_t>(start);
    out.line_feeds[hits] = static_cast<std::uint16_t>(line_feed);
    out.indices[hits] = static_cast<std::uint16_t>(index);
    ++hits;
  }
  return hits;
}
