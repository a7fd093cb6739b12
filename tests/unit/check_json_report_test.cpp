/*
 * Checks the JSON writer at three levels: the mapping of single bytes to code points, a report
 * with every byte value in its texts, and the dump document that is put together entry by entry.
 * The rendered documents go through the nlohmann parser, so a badly escaped text fails as a parse
 * error before a value is compared.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "check/json_report.h"

namespace tolv::check {
namespace {

TEST(CheckJsonReport, BytesAboveAsciiBecomeTheirOwnCodePoints) {
  const struct {
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"plain", "plain"},
      {"\x7F", "\x7F"},
      {"\x80", "\xC2\x80"},
      {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},  // Latin-1 ete
      {"\x81", "\xC2\x81"},                // CP437 u-umlaut
      {"\xFF", "\xC3\xBF"},
      {"\xC3\xA9", "\xC3\x83\xC2\xA9"},  // already UTF-8 bytes are bytes too
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  // A byte from 0x80 up becomes two: 0xE9 puts its top two bits into the lead, 0xC0 | 3 = 0xC3,
  // and its low six into 0x80 | 0x29 = 0xA9.
  for (const auto& c : cases) EXPECT_EQ(bytes_as_code_points(c.bytes), c.utf8);
}

// Every byte value in every text field, and the document still parses, with
// each byte back as the code point of the same number.
TEST(CheckJsonReport, AnyBytesGiveValidJson) {
  // Starts with NUL and takes in the quote, the backslash and the control characters, which JSON
  // has to escape.
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  Report report;
  report.directory.tolvane = all;
  report.directory.prefix = all;
  report.files.push_back({all, all, 0, all, all, 3, false});
  report.settings.push_back(
      {"System", all, Origin{all, 2, all, all}, {{{Origin{all, 1, all, all}, all}}, 1}});
  report.findings.items.push_back({Origin{all, 4, all, all}, FindingKind::near_keyword, all, {}});
  report.findings.count = 1;
  report.outcome.stop_message = all;
  const nlohmann::json document = nlohmann::json::parse(render_json(report));
  EXPECT_EQ(document["version"], kJsonVersion);
  // Undoes the mapping, for code points up to 0xFF only: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
  const auto back = [](const nlohmann::json& value) {
    std::string bytes;
    const std::string utf8 = value.get<std::string>();
    for (std::size_t i = 0; i < utf8.size(); ++i) {
      // Unsigned, because a plain char may be negative above 0x7F and would then pass for ASCII.
      const auto lead = static_cast<unsigned char>(utf8[i]);
      if (lead < 0x80) {
        bytes += utf8[i];
      } else {
        bytes +=
            static_cast<char>((lead & 0x03) << 6 | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
      }
    }
    return bytes;
  };
  EXPECT_EQ(back(document["configuration_directory"]["tolvane"]), all);
  EXPECT_EQ(back(document["files_read"]["files"][0]["host_path"]), all);
  EXPECT_EQ(back(document["settings"][0]["overridden"][0]["value"]), all);
  EXPECT_EQ(back(document["findings"][0]["origin"]["text"]), all);
  EXPECT_EQ(back(document["findings"][0]["origin"]["host_file"]), all);
  EXPECT_EQ(back(document["outcome"]["stop_message"]), all);
}

// Entries first, then end(), which must give a whole document even when no entry came before it.
std::string dump_document(const std::vector<DumpedFile>& files) {
  DumpJson writer;
  std::string document;
  for (const DumpedFile& file : files) document += writer.entry(file);
  return document + writer.end();
}

TEST(CheckJsonReport, DumpCarriesFieldsAndErrors) {
  DecodedRecord record{RecordKind::mail_sys, {}};
  DecodedField node;
  node.name = "node";
  node.size = 2;
  node.value = "5";
  node.number = 5;
  record.fields.push_back(node);
  const nlohmann::json document = nlohmann::json::parse(
      dump_document({{"Mail.Sys", record, ""}, {"odd", std::nullopt, "12 bytes"}}));
  EXPECT_EQ(document["version"], kJsonVersion);
  EXPECT_EQ(document["dump"][0]["kind"], "Mail.Sys");
  EXPECT_EQ(document["dump"][0]["fields"][0]["number"], 5);
  EXPECT_TRUE(document["dump"][0]["error"].is_null());
  EXPECT_TRUE(document["dump"][1]["kind"].is_null());
  EXPECT_EQ(document["dump"][1]["error"], "12 bytes");
}

// Written a file at a time, the document is byte for byte the one rendered
// whole, with line breaks and quotes inside the texts too.
TEST(CheckJsonReport, DumpInPiecesIsTheWholeDocument) {
  DecodedRecord record{RecordKind::mail_sys, {}};
  DecodedField path;
  path.name = "netmail_path";
  path.value = "line\nbreak \"quoted\"";
  path.text = path.value;
  record.fields.push_back(path);
  // Zero to three files cover the empty list, a lone entry and the joins between entries; the one
  // at index 1 has an error in place of a record.
  for (std::size_t count = 0; count <= 3; ++count) {
    std::vector<DumpedFile> files;
    for (std::size_t i = 0; i < count; ++i) {
      files.push_back(i == 1 ? DumpedFile{"odd\n", std::nullopt, "12 bytes"}
                             : DumpedFile{"Mail.Sys", record, ""});
    }
    const std::string pieces = dump_document(files);
    // Parsing and dumping again gives the library's own layout, so this fixes the indent of two,
    // the key order and the one line end at the close.
    EXPECT_EQ(pieces, nlohmann::json::parse(pieces).dump(2) + "\n") << count << " files";
    EXPECT_EQ(nlohmann::json::parse(pieces)["dump"].size(), count);
  }
}

}  // namespace
}  // namespace tolv::check
