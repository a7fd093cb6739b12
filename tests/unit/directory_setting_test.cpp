/*
 * Follows a configured directory value, against a fake host, to the setting that is stored. The
 * value is trimmed, loses one trailing separator unless it is a root, and is title-cased. A
 * directory that exists is stored with a separator at its end; a missing one gives no setting and
 * a warning in the host's output. A blank value gives neither.
 */
#include "config/directory_setting.h"

#include <gtest/gtest.h>

#include "config/config_reader.h"
#include "fake_host.h"
#include "warning_printer.h"

namespace tolv {
namespace {

// Out and \Srv\Fido carry no drive letter: one is relative, the other starts at a root.
struct DirectoryFixture {
  testing::FakeHost host;
  DirectoryFixture() {
    host.add_drive('M');
    host.add_directory("M:\\Zido");
    host.add_directory("M:\\Zido\\Netmail");
    host.add_directory("Out");
    host.add_directory("\\Srv\\Fido");
    host.add_file("M:\\Zido\\Tolvane.Cfg", "");
  }
};

TEST(ExistenceTest, Rules) {
  const struct {
    const char* name;
    bool exists;
  } cases[] = {
      {"M:\\Zido\\Netmail", true},
      {"m:/zido/netmail", true},
      {"M:\\Zido\\Netmail\\..", true},
      {"M:\\", true},
      {"M:/", true},
      {"M:\\Zido\\..\\..", true},
      {"\\", true},
      {"/", true},
      {"Out", true},
      {"\\Srv\\Fido", true},
      {"M:", false},
      {"Q:\\", false},
      {"M:\\Zido\\Netmail\\", false},
      {"M:\\Zido\\Missing", false},
      {"M:\\Zido\\Tolvane.Cfg", false},
      {"M:\\Zido\\*", false},
      {"M:\\Zid?", false},
      {"\\\\server\\share", false},
      {"\\\\server\\share\\", false},
      // Namespace prefixes: the ? of \\?\ is no wildcard, and neither form
      // is a share.
      {"\\\\?\\M:\\", true},
      {"\\\\.\\M:\\Zido\\..", true},
      {"\\\\?\\Q:\\", false},
      {"\\\\?\\M:\\Zid?", false},
      {"", false},
  };
  DirectoryFixture f;
  for (const auto& c : cases)
    EXPECT_EQ(names_existing_directory(f.host, c.name), c.exists) << c.name;
}

TEST(DirectorySetting, NormalisesTestsAndWarns) {
  const std::string warning_tail =
      "' does not exist!\r\n  Tolvane may fail to execute properly because of this!\r\n";
  const struct {
    const char* value;
    std::optional<std::string> setting;
    std::string out;
  } cases[] = {
      {"  m:\\ZIDO\\NETMAIL\\ ", "M:\\Zido\\Netmail\\", ""},
      {" M:\\", "M:\\", ""},
      {" m:/", "M:/", ""},
      {" \\", "\\", ""},
      {" m:/zido/netmail/", "M:/Zido/Netmail\\", ""},
      {" out", "Out\\", ""},
      {" /srv/fido", "/Srv/Fido\\", ""},
      {"", std::nullopt, ""},
      {" \t", std::nullopt, ""},
      {" M:", std::nullopt, "Directory 'M:" + warning_tail},
      {" m:\\missing\\", std::nullopt, "Directory 'M:\\Missing" + warning_tail},
      {" Q:\\", std::nullopt, "Directory 'Q:\\" + warning_tail},
      {" M:\\Zido\\\\", std::nullopt, "Directory 'M:\\Zido\\" + warning_tail},
      {" M:\\Zido\\*.*", std::nullopt, "Directory 'M:\\Zido\\*.*" + warning_tail},
      {" M:\\Zido\\Tolvane.Cfg", std::nullopt, "Directory 'M:\\Zido\\Tolvane.Cfg" + warning_tail},
  };
  for (const auto& c : cases) {
    // A fresh host for each case, so that out holds only what this value printed.
    DirectoryFixture f;
    testing::WarningPrinter printer(f.host);
    EXPECT_EQ(directory_setting(f.host, *find_keyword("Hold"), printer, c.value), c.setting)
        << '"' << c.value << '"';
    EXPECT_EQ(f.host.out, c.out) << '"' << c.value << '"';
  }
}

// The directories of a Japanese system, all three present beside ア
// (\x83\x41), whose bytes ヂ (\x83\x61) would become if its second byte
// were a letter.
TEST(DirectorySetting, NamesInCodePage932AreStoredAsWritten) {
  // The second byte of \x95\x5c is a backslash, yet the name still gets a separator of its own.
  const struct {
    const char* value;
    const char* setting;
  } cases[] = {
      {" T:\\jp\\\x83\x61", "T:\\Jp\\\x83\x61\\"},
      {" T:\\jp\\\x95\x5c", "T:\\Jp\\\x95\x5c\\"},
      {" T:\\jp\\\x95\x5c\\", "T:\\Jp\\\x95\x5c\\"},
      {" T:\\jp\\\x83\x5c\x83\x74\x83\x67", "T:\\Jp\\\x83\x5c\x83\x74\x83\x67\\"},
  };
  for (const auto& c : cases) {
    testing::FakeHost host;
    host.set_code_page(testing::code_page_932());
    host.add_drive('T');
    // If \x83\x61 turned into \x83\x41, the lookup would still succeed without a warning; only the
    // stored name would show it.
    for (const char* name : {"\x83\x61", "\x83\x41", "\x95\x5c", "\x83\x5c\x83\x74\x83\x67"}) {
      host.add_directory(std::string("T:\\jp\\") + name);
    }
    testing::WarningPrinter printer(host);
    EXPECT_EQ(directory_setting(host, *find_keyword("NetMail"), printer, c.value),
              std::optional<std::string>(c.setting))
        << c.value;
    EXPECT_EQ(host.out, "") << c.value;
  }
}

}  // namespace
}  // namespace tolv
