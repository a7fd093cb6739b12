/*
 * Returns the first reason found not to write, testing completeness before the two path lengths.
 * The messages are string literals, so the returned view stays valid.
 */
#include "output/write_check.h"

#include "output/mail_sys_record.h"

namespace tolv {

std::optional<std::string_view> stop_before_writing(const ControlRecord& record,
                                                    const ConversionState& state) {
  // Set by finish_control_record, which must therefore run first.
  if (!state.setup_complete) return "Not enough information to establish Netmail session";
  if (!mail_sys_text_fits(record.netmail_path)) {
    return "Net Mailpath is too long for MAIL.SYS (79 characters at most)";
  }
  if (!mail_sys_text_fits(record.netfile_path)) {
    return "Net Filepath is too long for MAIL.SYS (79 characters at most)";
  }
  return std::nullopt;
}

}  // namespace tolv
