/*
 * Maps each record kind to its name, size and bytes, choosing between the two layouts. Both images
 * come from the same control record, which must already be finished.
 */
#include "output/records.h"

#include "output/control_record.h"
#include "output/mail_sys_record.h"

namespace tolv {

std::string_view record_file_name(RecordKind kind) {
  return kind == RecordKind::control_file ? kControlFileName : kMailSysName;
}

// No separator is added, so the prefix must bring its own; without a directory the result is the
// bare name.
std::string record_path(RecordKind kind, const std::optional<std::string>& config_dir) {
  return config_dir.value_or(std::string()) + std::string(record_file_name(kind));
}

std::string_view record_open_failed(RecordKind kind) {
  return kind == RecordKind::control_file ? kControlFileOpenFailed : kMailSysOpenFailed;
}

std::size_t record_size(RecordKind kind) {
  return kind == RecordKind::control_file ? control_layout::kSize : mail_sys_layout::kSize;
}

// Size alone can tell the kinds apart because 765 and 174 differ.
std::optional<RecordKind> record_kind_of_size(std::size_t size) {
  for (const RecordKind kind : kRecordKinds) {
    if (size == record_size(kind)) return kind;
  }
  return std::nullopt;
}

std::string record_image(RecordKind kind, const ControlRecord& record) {
  // The size is passed explicitly because zero bytes inside the image would otherwise end the
  // string.
  const auto text = [](const auto& image) {
    return std::string(reinterpret_cast<const char*>(image.data()), image.size());
  };
  if (kind == RecordKind::control_file) return text(encode_control_record(record));
  return text(encode_mail_sys_record(fill_mail_sys_record(record)));
}

}  // namespace tolv
