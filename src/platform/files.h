// The files a host hands out and the outcome of replacing one: what the
// reader, the writers and both hosts share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/failure.h"

namespace tolv::platform {

// Names one file however its path is spelled: device and inode on POSIX,
// volume serial number and file index on Windows.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
};

inline bool operator==(const FileIdentity& a, const FileIdentity& b) {
  return a.volume == b.volume && a.index == b.index;
}

class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads raw bytes; returns the count, 0 at the end of the file, or -1 on
  // a read error.
  virtual std::ptrdiff_t read(char* buffer, std::size_t size) = 0;
  virtual FileIdentity identity() const = 0;
  // The index part of the identity alone, where that is cheaper to learn:
  // files whose indexes differ are different files.
  virtual std::uint64_t index() const { return identity().index; }
};

// An opened input, or why there is none. Callers pass over not_found and
// not_regular in silence; any other failure means the file exists but
// cannot be read.
struct OpenedInput {
  std::unique_ptr<InputFile> file;
  Failure failure = Failure::none;
};

enum class WriteStage {
  written,
  open_failed,   // temporary file not created, or target not replaceable
  write_failed,  // writing, flushing or closing failed
};

struct WriteOutcome {
  WriteStage stage = WriteStage::written;
  Failure failure = Failure::none;
  // A temporary file that could not be removed after a failure, to be named
  // in a warning rather than left behind in silence; empty when none.
  std::string leftover_temporary;
  // The temporary file another program held, for Failure::temporary_in_use.
  std::string held_temporary;
};

}  // namespace tolv::platform
