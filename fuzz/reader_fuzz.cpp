// Arbitrary bytes as Tolvane.Cfg, read through the whole reader into the
// records, the summary and both encoders, on an in-memory host; then the
// same files with every line handed out, which must mean the same, and with
// every line indented, which no keyword may start; then the whole run on the
// same files, which must agree with them.
//
// The input is cut at each line "--" into parts: the first is Tolvane.Cfg,
// the next ones become One.Inc, Two.Inc and C:\Three.Inc, so that Includes,
// absolute names and loops are reached without touching the disk.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_reader.h"
#include "fake_host.h"
#include "fuzz_input.h"
#include "output/control_record.h"
#include "output/mail_sys_record.h"
#include "run/conversion_run.h"
#include "warning_printer.h"

namespace {

using tolv::fuzz::require;
using tolv::fuzz::set_up_host;
using tolv::fuzz::split_parts;

using tolv::testing::FakeHost;

bool all_zero(const unsigned char* begin, const unsigned char* end) {
  for (; begin != end; ++begin) {
    if (*begin != 0) return false;
  }
  return true;
}

void check_control_image(const tolv::ControlRecord& record) {
  using namespace tolv::control_layout;
  const tolv::ControlImage image = tolv::encode_control_record(record);
  require(image[kVersion] == kVersionNumber);
  require(all_zero(&image[1], &image[kAddresses]));
  require(all_zero(&image[kAddressesEnd], &image[kNetmailPath]));
  require(all_zero(&image[kHoldPath + kReferenceSize], &image[kSystemName]));
  require(all_zero(&image[kSysopName + kReferenceSize], image.data() + image.size()));
  const auto reference_is = [&image](std::size_t offset, bool present) {
    const std::uint32_t value = static_cast<std::uint32_t>(image[offset]) |
                                static_cast<std::uint32_t>(image[offset + 1]) << 8 |
                                static_cast<std::uint32_t>(image[offset + 2]) << 16 |
                                static_cast<std::uint32_t>(image[offset + 3]) << 24;
    return value == (present ? kPresentReference : 0u);
  };
  require(reference_is(kNetmailPath, record.netmail_path.has_value()));
  require(reference_is(kNetfilePath, record.netfile_path.has_value()));
  require(reference_is(kHoldPath, record.hold_path.has_value()));
  require(reference_is(kSystemName, record.system_name.has_value()));
  require(reference_is(kSysopName, record.sysop_name.has_value()));
}

void check_text_field(const tolv::MailSysImage& image, std::size_t offset) {
  using namespace tolv::mail_sys_layout;
  std::size_t end = offset;
  while (end < offset + kTextFieldSize && image[end] != 0) ++end;
  require(end < offset + kTextFieldSize);  // a terminator always fits
  require(all_zero(&image[end], &image[offset + kTextFieldSize - 1] + 1));
}

void check_mail_sys_image(const tolv::ControlRecord& record) {
  using namespace tolv::mail_sys_layout;
  const tolv::MailSysImage image = tolv::encode_mail_sys_record(tolv::fill_mail_sys_record(record));
  require(all_zero(&image[kNode + 2], &image[kNetmailPath]));
  check_text_field(image, kNetmailPath);
  check_text_field(image, kNetfilePath);
}

void check_summary(FakeHost& host, const tolv::ControlRecord& record) {
  host.out.clear();
  tolv::print_summary(host, record);
  const std::string& out = host.out;
  // Always the closing empty line; after any line before it, a blank line.
  require(out == "\r\n" || (out.size() >= 4 && out.compare(out.size() - 4, 4, "\r\n\r\n") == 0));
  std::size_t address_lines = 0;
  for (std::size_t at = out.find("Address "); at != std::string::npos;
       at = out.find("Address ", at + 1)) {
    ++address_lines;
  }
  // A System or Sysop text may itself contain the word, so only bound it
  // when neither is present.
  if (!record.system_name && !record.sysop_name) require(address_lines <= 15);
}

std::string image_text(const unsigned char* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// The whole run on a fresh host with the same files: it must come to the
// same records, write exactly their images when the setup is complete, and
// otherwise end with an error line and leave nothing behind.
void check_whole_run(std::string_view input, const tolv::ControlRecord& record,
                     const tolv::ConversionState& state) {
  FakeHost host;
  set_up_host(host, split_parts(input));
  int status = -1;
  try {
    tolv::run_conversion(host);
  } catch (const tolv::testing::ProcessExit& exit) {
    status = exit.status;
  }
  const bool fits = tolv::mail_sys_text_fits(record.netmail_path) &&
                    tolv::mail_sys_text_fits(record.netfile_path);
  if (state.setup_complete && fits) {
    require(status == tolv::kExitComplete);
    const tolv::ControlImage control = tolv::encode_control_record(record);
    const tolv::MailSysImage mail_sys =
        tolv::encode_mail_sys_record(tolv::fill_mail_sys_record(record));
    require(host.file("Tolvane.Prm") == image_text(control.data(), control.size()));
    require(host.file("Mail.Sys") == image_text(mail_sys.data(), mail_sys.size()));
  } else {
    require(status == tolv::kExitError);
    require(!host.has_file("Tolvane.Prm") && !host.has_file("Mail.Sys"));
    require(host.out.size() >= 2 && host.out.compare(host.out.size() - 2, 2, "\r\n") == 0);
  }
}

bool same_record(const tolv::ControlRecord& a, const tolv::ControlRecord& b) {
  return a.version == b.version && a.addresses == b.addresses && a.netmail_path == b.netmail_path &&
         a.netfile_path == b.netfile_path && a.hold_path == b.hold_path &&
         a.system_name == b.system_name && a.sysop_name == b.sysop_name;
}

// Which lines the reader is handed decides nothing: tolvcheck's lines give the same
// settings, console text and files opened as the keyword lines alone.
void check_checked_lines_mean_the_same(std::string_view input, const FakeHost& keyword_host,
                                       const tolv::ControlRecord& keyword_record,
                                       const tolv::ConversionState& keyword_state) {
  FakeHost host;
  set_up_host(host, split_parts(input));
  tolv::ControlRecord record;
  tolv::ConversionState state;
  tolv::init_control_record(record);
  tolv::testing::WarningPrinter printer(host);
  tolv::parse_config_file(host, record, state, "Tolvane.Cfg", printer,
                          tolv::LineFilter::checked_lines);
  require(same_record(record, keyword_record));
  require(state.address_count == keyword_state.address_count &&
          state.default_zone == keyword_state.default_zone &&
          state.private_net == keyword_state.private_net);
  require(host.out == keyword_host.out);
  require(host.opened == keyword_host.opened);
}

// A keyword starts in the first column, so a blank before every line leaves
// the defaults exactly as they were and prints nothing.
void check_indented_lines_are_passed_over(std::string_view input) {
  std::vector<std::string> parts = split_parts(input);
  for (std::string& part : parts) {
    std::string indented = " ";
    for (const char c : part) {
      indented.push_back(c);
      if (c == '\n') indented.push_back(' ');
    }
    part = std::move(indented);
  }
  FakeHost host;
  set_up_host(host, parts);
  tolv::ControlRecord record;
  tolv::ConversionState state;
  tolv::init_control_record(record);
  tolv::ControlRecord defaults = record;
  tolv::testing::read_printing_warnings(host, record, state, "Tolvane.Cfg");
  require(same_record(record, defaults));
  require(state.address_count == 0 && state.default_zone == 1 && state.private_net == 0);
  require(host.out.empty());
  require(host.opened.size() == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  FakeHost host;
  set_up_host(host, split_parts(input));

  tolv::ControlRecord record;
  tolv::ConversionState state;
  tolv::init_control_record(record);
  tolv::testing::read_printing_warnings(host, record, state, "Tolvane.Cfg");
  require(state.address_count >= 0 &&
          state.address_count <= static_cast<int>(record.addresses.size()));

  check_checked_lines_mean_the_same(input, host, record, state);
  check_indented_lines_are_passed_over(input);

  tolv::finish_control_record(record, state);
  require(record.addresses[0].point == 0);
  for (const auto* path : {&record.netmail_path, &record.netfile_path, &record.hold_path}) {
    if (*path) require(!(*path)->empty() && ((*path)->back() == '\\' || (*path)->back() == '/'));
  }

  check_summary(host, record);
  check_control_image(record);
  check_mail_sys_image(record);
  check_whole_run(input, record, state);
  return 0;
}
