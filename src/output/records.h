// The two files a conversion writes, as kinds: each one's name, size and
// image, for whoever holds a file up against what tolvctl would write.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "state/control_values.h"

namespace tolv {

enum class RecordKind { control_file, mail_sys };

// In the order tolvctl writes them.
inline constexpr RecordKind kRecordKinds[] = {RecordKind::control_file, RecordKind::mail_sys};

// "Tolvane.Prm" or "Mail.Sys".
std::string_view record_file_name(RecordKind kind);

// Where tolvctl writes it: the name after the configuration directory's prefix.
std::string record_path(RecordKind kind, const std::optional<std::string>& config_dir);

// What tolvctl stops with when it cannot open it to write it.
std::string_view record_open_failed(RecordKind kind);

// 765 or 174 bytes.
std::size_t record_size(RecordKind kind);

// The kind of file an image of this size is, if any.
std::optional<RecordKind> record_kind_of_size(std::size_t size);

// The bytes tolvctl writes for the finished record.
std::string record_image(RecordKind kind, const ControlRecord& record);

}  // namespace tolv
