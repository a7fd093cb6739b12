// The 174-byte Mail.Sys record, filled from the finished control record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "output/control_record.h"

namespace tolv {

namespace mail_sys_layout {
constexpr std::size_t kNode = 0;  // 2 bytes, then 6 reserved bytes
constexpr std::size_t kNetmailPath = 8;
constexpr std::size_t kTextFieldSize = 80;  // terminator included
constexpr std::size_t kNetfilePath = kNetmailPath + kTextFieldSize;
constexpr std::size_t kNet = kNetfilePath + kTextFieldSize;
constexpr std::size_t kAltNode = kNet + 2;
constexpr std::size_t kAltNet = kAltNode + 2;
constexpr std::size_t kSize = kAltNet + 2;
constexpr std::size_t kMaxTextLength = kTextFieldSize - 1;
static_assert(kNetfilePath == 88 && kNet == 168 && kAltNode == 170 && kAltNet == 172);
static_assert(kSize == 174, "Mail.Sys is 174 bytes");
}  // namespace mail_sys_layout

struct MailSysRecord {
  std::int16_t node = 0;
  std::string netmail_path;
  std::string netfile_path;
  std::int16_t net = 0;
  std::int16_t alt_node = 0;
  std::int16_t alt_net = 0;
};

using MailSysImage = std::array<unsigned char, mail_sys_layout::kSize>;

MailSysRecord fill_mail_sys_record(const ControlRecord& control);

// Text fields longer than a field can hold are cut here; the run refuses
// such settings before anything is written (mail_sys_text_fits).
MailSysImage encode_mail_sys_record(const MailSysRecord& record);

bool mail_sys_text_fits(const std::optional<std::string>& text);

// The file's name in the configuration directory, and tolvctl's words when
// it cannot be replaced or written.
constexpr std::string_view kMailSysName = "Mail.Sys";
constexpr std::string_view kMailSysOpenFailed = "Could not open MAIL.SYS";
constexpr std::string_view kMailSysWriteFailed = "Unable to write data to MAIL.SYS";

// Writes Mail.Sys and prints its success line; the caller reports a failure.
platform::WriteOutcome write_mail_sys(platform::Host& host, const ControlRecord& control,
                                      const ConversionState& state);

}  // namespace tolv
