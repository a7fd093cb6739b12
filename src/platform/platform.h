// The only interface between the converter and the operating system.
// Implementations: posix/host.cpp (drive letters emulated the way Wine
// maps them) and win32/host.cpp (the real Win32 calls). Tests and fuzz
// targets supply in-memory stand-ins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/code_page.h"
#include "platform/failure.h"
#include "platform/files.h"

namespace tolv::platform {

enum class Stream { out, err };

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

// What a program may ask of the system without changing anything on disk:
// the console, the environment, reading, the existence tests, and the
// forecast of a refusal. tolvcheck is given this part only.
class ReadOnlyHost {
 public:
  virtual ~ReadOnlyHost() = default;

  // Writes bytes to a console stream unchanged; line-end translation is
  // done by the caller (console.h). A host may hold text back, keeping the
  // order of both streams, until exit_process or the end of the process.
  virtual void write_console(Stream stream, std::string_view bytes) = 0;

  // Writes out what is held back, then tells whether all text written to
  // the stream so far reached it: Failure::none, or the first reason it did
  // not (a full disk, a closed pipe). tolvctl never asks: a console that
  // cannot take its text is no reason to stop a conversion.
  virtual Failure console_failure(Stream stream) = 0;

  // Looks a variable up ignoring ASCII case; an empty value is present.
  virtual std::optional<std::string> environment(std::string_view name) const = 0;

  // The code page of every text the host takes and gives: names, the
  // environment, console bytes. Natively bytes are used as they are.
  virtual const CodePage& ansi_code_page() const {
    static const CodePage bytes_as_they_are;
    return bytes_as_they_are;
  }

  // False when the variable's value, or the name of the current directory,
  // holds a character that the code page cannot show: the text the host
  // gives for it then names something else. Natively every byte shows.
  virtual bool environment_shown(std::string_view name) const {
    (void)name;
    return true;
  }
  virtual bool current_directory_shown() const { return true; }

  // Opens a regular file for reading, or says why it cannot.
  virtual OpenedInput open_input(const std::string& path) = 0;

  // The same for a name in the host's own form, as a command line gives it:
  // on POSIX no drive letter is mapped.
  virtual OpenedInput open_host_file(const std::string& host_name) = 0;

  // The host's own name for a drive-letter path (the mapped directory on
  // POSIX, the full path on Windows); nullopt when it names nothing that can
  // exist here, such as a file on a drive that is not mapped.
  virtual std::optional<std::string> host_path(const std::string& path) const = 0;

  virtual bool entry_exists(const std::string& path) const = 0;
  virtual bool is_directory(const std::string& path) const = 0;
  virtual bool drive_exists(char letter) const = 0;

  // Why FileWriter::replace_file would fail at its open stage, found without creating,
  // changing or removing anything; Failure::none when, as far as can be
  // told beforehand, it would go ahead. What only the attempt shows (a full
  // disk, a file another program holds) is not foreseen.
  virtual Failure replace_refusal(const std::string& path) const = 0;

  // For reports; the defaults are those of a host whose drives are the
  // system's own, as on Windows.

  // The host path as an editor there opens it: relative to the current
  // directory when it lies below it.
  virtual std::string editor_path(const std::string& host_path) const { return host_path; }
  // Where drive letters are looked up; nullopt where they are the system's.
  virtual std::optional<DriveSearch> drive_search() const { return std::nullopt; }
  // nullopt where a leading separator means what the system says.
  virtual std::optional<CurrentDrive> current_drive() const { return std::nullopt; }
  // A host name taken as it stands, not as a drive-letter path: whether it
  // is a directory there.
  virtual bool is_host_directory(const std::string& /*host_name*/) const { return false; }

  // Ends the process after everything written has reached the console.
  [[noreturn]] virtual void exit_process(int status) = 0;
};

// The one thing that changes the disk.
class FileWriter {
 public:
  virtual ~FileWriter() = default;

  // Replaces the file atomically: either the whole new content is in place
  // or an existing file is left exactly as it was, with no temporary left.
  virtual WriteOutcome replace_file(const std::string& path, const unsigned char* data,
                                    std::size_t size) = 0;
};

// Both parts, as tolvctl is given them.
class Host : public ReadOnlyHost, public FileWriter {};

// The host of the running process.
Host& system_host();

}  // namespace tolv::platform
