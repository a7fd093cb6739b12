#include "output/records.h"

#include "output/control_record.h"
#include "output/mail_sys_record.h"

namespace tolv {

std::string_view record_file_name(RecordKind kind) {
  return kind == RecordKind::control_file ? kControlFileName : kMailSysName;
}

std::optional<RecordKind> record_kind_of_size(std::size_t size) {
  if (size == control_layout::kSize) return RecordKind::control_file;
  if (size == mail_sys_layout::kSize) return RecordKind::mail_sys;
  return std::nullopt;
}

std::string record_image(RecordKind kind, const ControlRecord& record) {
  const auto text = [](const auto& image) {
    return std::string(reinterpret_cast<const char*>(image.data()), image.size());
  };
  if (kind == RecordKind::control_file) return text(encode_control_record(record));
  return text(encode_mail_sys_record(fill_mail_sys_record(record)));
}

}  // namespace tolv
