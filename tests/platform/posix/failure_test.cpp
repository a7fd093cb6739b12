/*
 * Checks which Failure each errno value becomes when reading and when writing: EIO turns into
 * read_error or write_error, while the other codes tried come out the same from errno_failure and
 * errno_write_failure.
 */
#include "platform/posix/failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace tolv::platform::posix {
namespace {

TEST(PosixErrors, AnIoErrorIsWordedByWhatFailed) {
  const struct {
    int error;
    Failure reading;
    Failure writing;
  } cases[] = {
      {EIO, Failure::read_error, Failure::write_error},
      {ENOSPC, Failure::disk_full, Failure::disk_full},
      {EACCES, Failure::permission_denied, Failure::permission_denied},
      {EROFS, Failure::read_only_file_system, Failure::read_only_file_system},
      {EINVAL, Failure::other, Failure::other},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errno_failure(c.error), c.reading) << c.error;
    EXPECT_EQ(errno_write_failure(c.error), c.writing) << c.error;
  }
  // Two enumerators with one wording would hide the difference from the user.
  EXPECT_NE(std::string(failure_text(Failure::read_error)),
            std::string(failure_text(Failure::write_error)));
}

}  // namespace
}  // namespace tolv::platform::posix
