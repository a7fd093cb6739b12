/*
 * Runs one conversion from banner to exit status. run_conversion calls convert, which has the
 * configuration converted while a listener prints warnings and the summary, then writes the
 * control file and after it Mail.Sys. Every step takes the same Host, through which text is
 * printed and the process ends. A failure at any step goes to fatal_error, which prints the
 * message and exits with kExitError, so the code after such a call relies on it not returning.
 */
#include "run/conversion_run.h"

#include <cstdlib>
#include <new>
#include <string>

#include "config/reader_events.h"
#include "conversion/conversion.h"
#include "output/control_record.h"
#include "output/mail_sys_record.h"
#include "output/write_check.h"
#include "platform/console.h"

namespace tolv {

namespace {

void print_banner(platform::Host& host) {
  platform::print_err(host, "Tolvane Control File Convertor Version 2.60");
  platform::print_err(host,
                      "\nConverts Tolvane.Evt and Tolvane.Cfg into Tolvane.Prm and Mail.Sys\n\n");
}

void stop_unless_written(platform::Host& host, const platform::WriteOutcome& result,
                         std::string_view open_failed, std::string_view write_failed) {
  if (result.stage == platform::WriteStage::written) return;
  // Any stage other than written and open_failed gets the write message.
  const std::string_view message =
      result.stage == platform::WriteStage::open_failed ? open_failed : write_failed;
  // The output's own name stays in the message; the reason names the file
  // that was really held.
  if (result.failure == platform::Failure::temporary_in_use && !result.held_temporary.empty()) {
    fatal_error(host, message,
                "the temporary file " + result.held_temporary + " was held by another program");
  }
  fatal_error(host, message, result.failure);
}

// tolvctl's listener: the warnings as they come, the summary once the
// record is finished. Every other event is ignored and builds no text.
class ConsoleListener final : public ConversionListener {
 public:
  explicit ConsoleListener(platform::Host& host) : host_(host) {}
  void warning(const Warning& warning) override { print_warning(host_, warning); }
  void record_finished(const ControlRecord& record) override { print_summary(host_, record); }

 private:
  platform::Host& host_;
};

void convert(platform::Host& host) {
  print_banner(host);
  ConsoleListener listener(host);
  const Conversion conversion = convert_configuration(host, listener, LineFilter::keyword_lines);
  // The read stop is tested first, so it is the one reported if both are set. Either one ends the
  // run before an output is written.
  if (const ReadResult& stop = conversion.read_stop)
    fatal_error(host, stop->message, stop->failure);
  if (conversion.write_stop) fatal_error(host, *conversion.write_stop);

  const ControlRecord& record = conversion.record;
  const ConversionState& state = conversion.state;
  // The control file goes first: if it fails, the process ends here and Mail.Sys is not attempted.
  stop_unless_written(host, write_control_file(host, record, state), kControlFileOpenFailed,
                      kControlFileWriteFailed);
  stop_unless_written(host, write_mail_sys(host, record, state), kMailSysOpenFailed,
                      kMailSysWriteFailed);
}

}  // namespace

void fatal_error(platform::Host& host, std::string_view message, platform::Failure reason) {
  // Failure::none becomes an empty reason, for which the other overload prints no second line.
  fatal_error(host, message,
              reason == platform::Failure::none ? std::string_view()
                                                : std::string_view(platform::failure_text(reason)));
}

void fatal_error(platform::Host& host, std::string_view message, std::string_view reason) {
  const auto out = [&host](std::string_view text) {
    platform::print_in_pieces(host, platform::Stream::out, text);
  };
  out("\r\n");
  out(message);
  out("\n");
  // The reason gets a line of its own, indented by two spaces, below the message.
  if (!reason.empty()) {
    out("  ");
    out(reason);
    out("\n");
  }
  host.exit_process(kExitError);
  std::abort();  // exit_process does not return; the compiler cannot see through the call
}

void print_summary(platform::Host& host, const ControlRecord& record) {
  std::string summary;
  if (record.system_name) summary += "System: " + *record.system_name + "\n";
  if (record.sysop_name) summary += "Sysop:  " + *record.sysop_name + "\n";
  for (const NodeAddress& address : record.addresses) {
    // A zone of 0 ends the list, it is not just skipped: with zones 2, 0, 3 only the first address
    // is shown.
    if (address.zone == 0) break;
    summary += "Address " + format_address(address) + "\n";
  }
  if (record.netmail_path) summary += "Net Mailpath " + *record.netmail_path + "\n";
  if (record.netfile_path) summary += "Net Filepath " + *record.netfile_path + "\n";
  // The closing blank line is added even when the record has none of the fields above.
  summary += "\n";
  platform::print_out(host, summary);
}

void run_conversion(platform::Host& host) {
  try {
    convert(host);
  } catch (const std::bad_alloc&) {
    // The message is a literal, so no string has to be built for it here when memory has run out.
    fatal_error(host, "Not enough memory to go on with the conversion");
  }
  host.exit_process(kExitComplete);
  std::abort();
}

}  // namespace tolv
