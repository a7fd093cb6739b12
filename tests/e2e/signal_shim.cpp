// Test helper, preloaded into the program by the end-to-end cases of
// cases_signals.py. TOLVCTL_SIGNAL_AT="fsync:2:15" sends signal 15 to the
// process at its second fsync call, as a supervisor or Ctrl-C would while
// the write is held up there, and then goes on with the real call, so that
// a call made with the signal held back still completes. Calls counted:
// fsync and rename. TOLVCTL_FAIL_DIRECTORY_SYNC=5 makes every fsync of a
// directory fail with that errno (EIO), as a failing disk would, and "5:2"
// the second only, for the cases of cases_durable.py.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void strike(const char* call) {
  static int counts[2] = {0, 0};
  const char* plan = std::getenv("TOLVCTL_SIGNAL_AT");
  if (plan == nullptr) return;
  char wanted[16] = {};
  int nth = 0;
  int signal_number = 0;
  if (std::sscanf(plan, "%15[a-z]:%d:%d", wanted, &nth, &signal_number) != 3) return;
  if (std::strcmp(wanted, call) != 0) return;
  int& count = counts[std::strcmp(call, "fsync") == 0 ? 0 : 1];
  if (++count == nth) ::kill(::getpid(), signal_number);
}

bool fails_as_a_directory(int fd) {
  static int count = 0;
  const char* plan = std::getenv("TOLVCTL_FAIL_DIRECTORY_SYNC");
  struct stat info {};
  if (plan == nullptr || ::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  int error = 0;
  int nth = 0;
  const int given = std::sscanf(plan, "%d:%d", &error, &nth);
  ++count;
  if (given < 1 || (given == 2 && count != nth)) return false;
  errno = error;
  return true;
}

}  // namespace

extern "C" int fsync(int fd) {
  strike("fsync");
  if (fails_as_a_directory(fd)) return -1;
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int rename(const char* from, const char* to) noexcept {
  strike("rename");
  return static_cast<int>(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}
