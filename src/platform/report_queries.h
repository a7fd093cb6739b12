// What only tolvcheck's report asks of the system: host names and how an
// editor opens them, where drive letters are looked up, the forecast of a
// refusal, and whether the console took the text. The converter never
// asks; tolvcheck is given these with the reading part, and never the part
// that writes.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"

namespace tolv::platform {

// Where the native build looks for a drive letter's directory, for a
// report on a drive that is not mapped.
struct DriveSearch {
  std::string directory;  // <prefix>/dosdevices; empty when there is no prefix
  std::string variable;   // WINEPREFIX or HOME, whichever gave the prefix; empty for neither
};

// The drive whose root a name that starts with a separator means, on the
// native build.
struct CurrentDrive {
  char letter = 0;   // upper case; 0 when the current directory is on no mapped drive
  std::string root;  // its host directory, links resolved (the host root for letter 0)
};

// What an entry of a directory is, for a report that says why a name is no
// file to read.
enum class EntryKind {
  none,  // nothing there, or nothing the host tells
  regular_file,
  directory,
  dangling_link,  // a symbolic link that leads to nothing
  fifo,
  device,
  socket,
  other,
};

class ReportQueries {
 public:
  virtual ~ReportQueries() = default;

  // Writes out what is held back, then tells whether all text written to
  // the stream so far reached it: Failure::none, or the first reason it did
  // not (a full disk, a closed pipe). tolvctl never asks: a console that
  // cannot take its text is no reason to stop a conversion.
  virtual Failure console_failure(Stream stream) = 0;

  // Opens a file named in the host's own form, as a command line gives it:
  // on POSIX no drive letter is mapped.
  virtual OpenedInput open_host_file(const std::string& host_name) = 0;

  // The host's own name for a drive-letter path (the mapped directory on
  // POSIX, the full path on Windows); nullopt when it names nothing that can
  // exist here, such as a file on a drive that is not mapped.
  virtual std::optional<std::string> host_path(const std::string& path) const = 0;

  // Why FileWriter::replace_file would fail at its open stage, found without creating,
  // changing or removing anything; Failure::none when, as far as can be
  // told beforehand, it would go ahead. What only the attempt shows (a full
  // disk, a file another program holds) is not foreseen.
  virtual Failure replace_refusal(const std::string& path) const = 0;

  // The defaults are those of a host whose drives are the system's own, as
  // on Windows.

  // The host path as an editor there opens it: relative to the current
  // directory when it lies below it.
  virtual std::string editor_path(const std::string& host_path) const { return host_path; }
  // Where drive letters are looked up; nullopt where they are the system's.
  virtual std::optional<DriveSearch> drive_search() const { return std::nullopt; }
  // nullopt where a leading separator means what the system says.
  virtual std::optional<CurrentDrive> current_drive() const { return std::nullopt; }
  // What the entry of a drive-letter path is.
  virtual EntryKind entry_kind(const std::string& path) const = 0;
  // A host name taken as it stands, not as a drive-letter path: whether it
  // is a directory there.
  virtual bool is_host_directory(const std::string& /*host_name*/) const { return false; }
};

// The reading part and the report's queries, as tolvcheck is given them: no
// way to write.
class CheckHost : public virtual ReadOnlyHost, public ReportQueries {
 public:
  // As far as the existence tests tell, where the host knows no more.
  EntryKind entry_kind(const std::string& path) const override {
    if (!entry_exists(path)) return EntryKind::none;
    return is_directory(path) ? EntryKind::directory : EntryKind::regular_file;
  }
};

}  // namespace tolv::platform
