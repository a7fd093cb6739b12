/*
 * Writes JSON in two ways. render_json builds the whole document from a finished Report and
 * renders it at once, while DumpJson hands it out in pieces: the results of entry, one call for
 * each file, followed by that of end, make one document when joined in order. The two DumpJson
 * methods share started_, which tells whether the opening has been written. Text that may hold
 * arbitrary bytes passes through bytes_as_code_points first, in both ways.
 */
#include "check/json_report.h"

#include <nlohmann/json.hpp>

namespace tolv::check {

namespace {

using nlohmann::json;

// The library's dump throws on a string that is not valid UTF-8, so bytes of unknown encoding have
// to come through here. A string put into the document without it must be valid already.
json text(std::string_view bytes) { return bytes_as_code_points(bytes); }

// Keeps absent and empty apart: no value gives null, an empty one gives "". optional_words makes
// null of both.
json optional_text(const std::optional<std::string>& bytes) {
  return bytes ? text(*bytes) : json(nullptr);
}

// Text the report holds only sometimes (words, a name): null when there is none.
json optional_words(const std::string& words) { return words.empty() ? json() : text(words); }

// The library makes an object of a braced list when each element is a pair that starts with a
// string; any other element would turn the whole list into an array.
json origin_json(const std::optional<Origin>& origin) {
  if (!origin) return nullptr;
  return {{"file", text(origin->file)},
          {"line", origin->line},
          {"text", text(origin->text)},
          {"host_file", optional_words(origin->host_file)}};
}

json address_json(const NodeAddress& address) {
  return {{"zone", address.zone},
          {"net", address.net},
          {"node", address.node},
          {"point", address.point},
          {"text", format_address(address)}};
}

// The two members every name on this host has; the document's keys are
// sorted, so where they are added does not matter.
json with_host(json object, const HostName& host) {
  object["host_path"] = optional_text(host.path);
  // A path rules out a reason, so at most one of the two members is not null; both are null when
  // the host gave neither.
  object["no_host_path"] = host.path || host.why_none.empty() ? json(nullptr) : text(host.why_none);
  return object;
}

json target_json(const OutputTarget& target) {
  return with_host({{"file", target.file}, {"path", text(target.path)}, {"exists", target.exists}},
                   target.host);
}

json record_json(const DecodedRecord& record) {
  // Started as an array, so that a record without fields gives [] and not null.
  json fields = json::array();
  for (const DecodedField& field : record.fields) {
    json entry = {{"offset", field.offset},
                  {"size", field.size},
                  {"name", field.name},
                  {"value", text(field.value)},
                  {"note", text(field.note)}};
    // These four members are left out when there is nothing to tell, not set to null. The tests
    // ask whether a value is held, so a number 0 or a "set" of false still appears.
    if (field.number) entry["number"] = *field.number;
    if (field.address) entry["address"] = address_json(*field.address);
    if (field.present) entry["set"] = *field.present;
    if (field.text) entry["text"] = text(*field.text);
    fields.push_back(std::move(entry));
  }
  return fields;
}

}  // namespace

// Takes each byte as the code point of the same number and writes that in UTF-8: 0xE9 becomes 0xC3
// 0xA9, from its top two bits and its low six. A reader gets the original bytes back by turning
// each code point into one byte. Text that was UTF-8 already is therefore encoded a second time.
std::string bytes_as_code_points(std::string_view bytes) {
  std::string result;
  // A lower bound: bytes from 0x80 on take two places each.
  result.reserve(bytes.size());
  for (const char c : bytes) {
    // Where char is signed, 0xE9 would be negative and pass the test below as ASCII.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      result += c;
    } else {
      result += static_cast<char>(0xC0 | (byte >> 6));
      result += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return result;
}

// Lists start as json::array() throughout, so that an empty one is written as [] and a reader
// always finds an array.
std::string render_json(const Report& report) {
  json document;
  document["version"] = kJsonVersion;
  document["program"] = "tolvcheck";

  const ConfigDirectory& directory = report.directory;
  document["configuration_directory"] =
      with_host({{"chosen_by", json_name(directory)},
                 {"tolvane", optional_text(directory.tolvane)},
                 {"prefix", optional_text(directory.prefix)},
                 {"drive_mapped", directory.host.path.has_value()},
                 {"entry", optional_words(directory.entry)}},
                directory.host);

  json files = json::array();
  for (const FileRead& file : report.files) {
    files.push_back({{"name", text(file.name)},
                     {"path", text(file.path)},
                     {"depth", file.depth},
                     {"host_path", optional_text(file.host_path)},
                     {"lines", file.lines},
                     {"stopped", file.stopped}});
  }
  json skipped = json::array();
  for (const FileSkipped& file : report.skipped.items) {
    skipped.push_back(with_host({{"include", origin_json(file.include)},
                                 {"name", text(file.name)},
                                 {"path", text(file.path)},
                                 {"reason", json_name(file.why)},
                                 {"entry", optional_words(file.entry)}},
                                file.host));
  }
  // The count stands beside the list as a member of its own, so a reader need not take the length
  // of the list for the total.
  document["files_read"] = {{"nothing_read", optional_text(report.nothing_read)},
                            {"files", std::move(files)},
                            {"passed_over", std::move(skipped)},
                            {"passed_over_count", report.skipped.count}};

  json settings = json::array();
  for (const Setting& setting : report.settings) {
    json overridden = json::array();
    for (const Overridden& earlier : setting.overridden.items) {
      overridden.push_back(
          {{"origin", origin_json(earlier.at)}, {"value", optional_text(earlier.value)}});
    }
    // The inner list is moved out here, which is fine because each setting makes its own at the
    // top of the loop.
    settings.push_back({{"name", setting.name},
                        {"value", optional_text(setting.value)},
                        {"origin", origin_json(setting.origin)},
                        {"overridden", std::move(overridden)},
                        {"overridden_count", setting.overridden.count}});
  }
  json slots = json::array();
  for (const AddressSlot& slot : report.addresses) {
    slots.push_back({{"slot", slot.slot},
                     {"address", address_json(slot.address)},
                     {"origin", origin_json(slot.origin)}});
  }
  document["settings"] = std::move(settings);
  // The main address is given both as the configuration has it and as it is stored, with
  // point_converted beside them, so that a reader can tell when the two may differ.
  document["addresses"] = {{"slots", std::move(slots)},
                           {"main",
                            {{"as_written", address_json(report.main.as_written)},
                             {"as_stored", address_json(report.main.as_stored)},
                             {"origin", origin_json(report.main.origin)},
                             {"point_converted", report.main.point_converted}}}};

  json directories = json::array();
  for (const Directory& entry : report.directories) {
    directories.push_back(with_host({{"keyword", entry.keyword},
                                     {"origin", origin_json(entry.origin)},
                                     {"normalised", optional_text(entry.normalised)},
                                     {"exists", entry.exists},
                                     {"doubt", optional_words(entry.doubt)}},
                                    entry.host));
  }
  document["directories"] = std::move(directories);

  json findings = json::array();
  for (const Finding& finding : report.findings.items) {
    findings.push_back({{"origin", origin_json(finding.at)},
                        {"kind", json_name(finding.kind)},
                        {"message", text(finding.message)}});
  }
  document["findings"] = std::move(findings);
  // Counts the findings past the bound too, so it can be larger than the length of the array: 25
  // of one kind give 20 entries and a count of 25.
  document["findings_count"] = report.findings.count;

  const Outcome& outcome = report.outcome;
  json writes = json::array();
  for (const OutputTarget& target : outcome.writes) writes.push_back(target_json(target));
  json missing = json::array();
  // Only the words go out; the keyword and the index of the holder serve the choice of
  // first_to_fix and stay inside.
  for (const MissingPiece& piece : outcome.missing) missing.push_back(text(piece.words));
  document["outcome"] = {
      {"complete", outcome.complete},
      {"stop_message", optional_text(outcome.stop_message)},
      {"stop_reason", optional_text(outcome.stop_reason)},
      {"missing", std::move(missing)},
      {"writes", std::move(writes)},
      {"refused_output", outcome.refused ? target_json(*outcome.refused) : json(nullptr)},
      {"first_to_fix", optional_text(outcome.first_to_fix)}};

  json existing = json::array();
  for (const ExistingOutput& output : report.existing) {
    // Both lists are filled in one loop, so they have the same length and order: the name at one
    // index belongs to the difference at that index.
    json names = json::array();
    json differences = json::array();
    for (const FieldDifference& field : output.differing) {
      names.push_back(text(field.field));
      differences.push_back({{"field", text(field.field)},
                             {"old", text(field.old_value)},
                             {"new", text(field.new_value)}});
    }
    existing.push_back({{"target", target_json(output.target)},
                        {"state", json_name(output.state)},
                        {"size", output.size},
                        {"differing_fields", std::move(names)},
                        {"differences", std::move(differences)},
                        {"reason", text(output.reason)}});
  }
  document["existing_outputs"] = std::move(existing);
  // The dump ends without a line break, so one is added to finish the last line.
  return document.dump(2) + "\n";
}

// The document's other members follow "dump", as the sorted keys of a
// rendered object would.
std::string DumpJson::entry(const DumpedFile& file) {
  json entry = {{"path", text(file.path)}};
  // Both branches set the same three members, so every entry has the same keys: a file that could
  // not be decoded has a null kind, no fields and an error, a decoded one a null error.
  if (file.record) {
    entry["kind"] = std::string(record_file_name(file.record->kind));
    entry["fields"] = record_json(*file.record);
    entry["error"] = nullptr;
  } else {
    entry["kind"] = nullptr;
    entry["fields"] = json::array();
    entry["error"] = text(file.error);
  }
  // The first call opens the document; each later one begins with the comma that the entry before
  // it still lacks. That is why an entry ends without a line break: whether a comma or the closing
  // bracket follows is not known until the next call.
  std::string piece = started_ ? ",\n" : "{\n  \"dump\": [\n";
  started_ = true;
  // Nested two levels deep: four more blanks before each line. No line
  // break is inside a string, since the renderer escapes them.
  const std::string rendered = entry.dump(2);
  // The first line has no line break before it, so its blanks are added here; the loop adds them
  // for the lines after it.
  piece += "    ";
  for (const char c : rendered) {
    piece += c;
    if (c == '\n') piece += "    ";
  }
  return piece;
}

// To be called once, after the last entry. With no entry before it, it has to write the opening as
// well, with an empty list: {, "dump": [], then the two closing members. Otherwise it first ends
// the line of the last entry and closes the array.
std::string DumpJson::end() const {
  return std::string(started_ ? "\n  ],\n" : "{\n  \"dump\": [],\n") +
         "  \"program\": \"tolvcheck\",\n  \"version\": " + std::to_string(kJsonVersion) + "\n}\n";
}

}  // namespace tolv::check
