// The interfaces between the programs and the operating system, split by
// who calls them: what the converter asks (ReadOnlyHost), the one thing that
// changes the disk (FileWriter), and, in report_queries.h, what only
// tolvcheck's report asks. Implementations: posix/host.cpp (drive letters
// emulated the way Wine maps them) and win32/host.cpp (the real Win32
// calls), reached through system_host.h. Tests and fuzz targets supply
// in-memory stand-ins.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/code_page.h"
#include "platform/failure.h"
#include "platform/files.h"

namespace tolv::platform {

enum class Stream { out, err };

// What the converter asks of the system without changing anything on disk:
// the console, the environment, reading and the existence tests. Both
// programs are given it.
class ReadOnlyHost {
 public:
  virtual ~ReadOnlyHost() = default;

  // Writes bytes to a console stream unchanged; line-end translation is
  // done by the caller (console.h). A host may hold text back, keeping the
  // order of both streams, until exit_process or the end of the process.
  virtual void write_console(Stream stream, std::string_view bytes) = 0;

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

  virtual bool entry_exists(const std::string& path) const = 0;
  virtual bool is_directory(const std::string& path) const = 0;
  virtual bool drive_exists(char letter) const = 0;

  // Why entry_exists or is_directory may have said no to a name that is
  // there after all: Failure::unlisted where it is not there as spelt and a
  // directory on its path may not be listed, so that another spelling of it
  // cannot be ruled out (natively, where names are found ignoring case by
  // listing directories). Failure::none when the answer stands.
  virtual Failure lookup_doubt(const std::string& /*path*/) const { return Failure::none; }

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

// Both parts, as tolvctl is given them. The reading part is a virtual base,
// shared with tolvcheck's host (report_queries.h), so that one host can be
// both.
class Host : public virtual ReadOnlyHost, public FileWriter {};

}  // namespace tolv::platform
