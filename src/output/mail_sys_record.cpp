/*
 * Derives the Mail.Sys record from the control record, encodes it at fixed offsets and has the
 * image replace the file. The main net and node are copied as they stand, so a point's address
 * must already have been converted by finish_control_record.
 */
#include "output/mail_sys_record.h"

#include <algorithm>

#include "output/byte_image.h"
#include "output/file_image.h"
#include "platform/console.h"

namespace tolv {

using namespace mail_sys_layout;

MailSysRecord fill_mail_sys_record(const ControlRecord& control) {
  MailSysRecord record;
  record.node = control.addresses[0].node;
  record.net = control.addresses[0].net;
  // Finishing converts slot 0 only, so slot 1 goes in unconverted, and its zone and point are
  // dropped.
  record.alt_node = control.addresses[1].node;
  record.alt_net = control.addresses[1].net;
  record.netmail_path = control.netmail_path.value_or(std::string());
  record.netfile_path = control.netfile_path.value_or(std::string());
  return record;
}

MailSysImage encode_mail_sys_record(const MailSysRecord& record) {
  MailSysImage image{};
  // Cutting at 79 bytes leaves put_text at least one zero byte in the 80-byte field. The view
  // points into the record's own string, which outlives its use here.
  const auto field_text = [](const std::string& text) {
    return std::string_view(text).substr(0, std::min(text.size(), kMaxTextLength));
  };
  put_i16(image, kNode, record.node);
  put_text(image, kNetmailPath, kTextFieldSize, field_text(record.netmail_path));
  put_text(image, kNetfilePath, kTextFieldSize, field_text(record.netfile_path));
  put_i16(image, kNet, record.net);
  put_i16(image, kAltNode, record.alt_node);
  put_i16(image, kAltNet, record.alt_net);
  return image;
}

// An absent setting fits because it is written as an empty text; 79 bytes pass, 80 do not.
bool mail_sys_text_fits(const std::optional<std::string>& text) {
  return !text || text->size() <= kMaxTextLength;
}

platform::WriteOutcome write_mail_sys(platform::Host& host, const ControlRecord& control,
                                      const ConversionState& state) {
  const MailSysImage image = encode_mail_sys_record(fill_mail_sys_record(control));
  platform::WriteOutcome result = write_file_image(
      host, state.config_dir, std::string(kMailSysName), image.data(), image.size());
  if (result.stage == platform::WriteStage::written) {
    platform::print_out(host, "MAIL.SYS file successfully written\n");
  }
  return result;
}

}  // namespace tolv
