// Tolvane.Prm and Mail.Sys images read back field by field, in words, with
// the offsets of the layouts the encoders write.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/records.h"
#include "platform/files.h"
#include "state/conversion_state.h"

namespace tolv::check {

struct DecodedField {
  std::size_t offset = 0;
  std::size_t size = 0;
  std::string name;   // addresses[0], netmail_path, reserved, ...
  std::string value;  // in words, as the text report shows it
  std::string note;   // what the field is for, or what is odd about it
  // The value for scripts, where it is more than words.
  std::optional<long long> number = std::nullopt;
  std::optional<NodeAddress> address = std::nullopt;
  std::optional<bool> present = std::nullopt;
  std::optional<std::string> text = std::nullopt;
};

struct DecodedRecord {
  RecordKind kind = RecordKind::control_file;
  std::vector<DecodedField> fields;
};

// What the file is, in a few words: "a Mail.Sys file (174 bytes)", or for a
// control file its version as the version byte gives it.
std::string record_words(const DecodedRecord& record);

// A file's bytes up to a bound: once more than `limit` are in, the rest is
// left unread, since the file is then no record of either kind. nullopt when
// a read fails.
std::optional<std::string> read_up_to(platform::InputFile& file, std::size_t limit);

// A field's value in words, as the dump and the fields that differ show it:
// a text quoted, a reference as set or not set.
std::string field_value_words(const DecodedField& field);

// The image must be exactly the record's size (record_kind_of_size).
DecodedRecord decode_record(RecordKind kind, std::string_view image);

// A field whose value differs, and its value in each record, in words.
struct FieldDifference {
  std::string field;  // the field's name; reserved bytes by their offset
  std::string old_value;
  std::string new_value;
};

// The fields whose values differ from `old_record` to `new_record`, in layout
// order; both records must be of the same kind.
std::vector<FieldDifference> differing_fields(const DecodedRecord& old_record,
                                              const DecodedRecord& new_record);

}  // namespace tolv::check
