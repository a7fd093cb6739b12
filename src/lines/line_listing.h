// The listing of a stretch's lines from the masks of its blocks, written
// once for every block type: line_scan.h includes this file in the
// namespace of each, where `Block` names that type, so it has no guard.
// (Only line_scan.h includes it.)

// Lists at `out` the offsets of the line starts of the `span` bytes (1 up
// to kScanStretch) at `bytes` that the block type lets through by
// `starts`, leaving out the last line start, and returns how many; `out`
// must have room for Block::kListed more. The lines from `first_only_from`
// on are judged on their first byte. Up to kScanReach bytes from the start
// of each block are read; those past the span are ignored.
inline std::size_t list_lines(const StartBytes& starts, const char* bytes, std::size_t span,
                              std::size_t first_only_from, StretchMasks& masks,
                              std::uint16_t* out) {
  const Block block(starts);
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
    masks.lines_before[index] = lines;
    lines += Block::count(found.line_feeds);
    list_bits<Block::kListed>(listed, static_cast<std::uint16_t>(offset), out + count);
    count += Block::count(listed);
  }
  std::size_t last_start = 0;
  for (std::size_t index = blocks; index-- > 0;) {
    if (masks.line_feeds[index] != 0) {
      last_start = index * kScanBlock + highest_bit(masks.line_feeds[index]) + 1;
      break;
    }
  }
  masks.lines = lines;
  masks.last_start = last_start;
  // The last line start begins a line that ends after the stretch.
  if (count > 0 && out[count - 1] == last_start) --count;
  return count;
}
