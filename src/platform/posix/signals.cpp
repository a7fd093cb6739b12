#include "platform/posix/signals.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace tolv::platform::posix {
namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<const char*> file_to_remove{nullptr};

sigset_t termination_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : kTerminationSignals) sigaddset(&set, signal_number);
  return set;
}

// Only async-signal-safe calls: remove the temporary file, then end the
// process by the same signal with its default action, so that the parent
// sees how it ended.
extern "C" void remove_temporary_and_end(int signal_number) {
  if (const char* name = file_to_remove.load()) ::unlink(name);
  ::signal(signal_number, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal_number);
  ::_exit(128 + signal_number);  // not reached: the default action ends the process
}

}  // namespace

void prepare_process_signals() {
  static_assert(std::atomic<const char*>::is_always_lock_free,
                "the signal handler reads the name without a lock");
  // A console that cannot take text is no reason to stop: writes to a
  // closed pipe fail with EPIPE and the text is dropped. A file-size limit
  // makes the write fail with EFBIG, which is reported like a full disk.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = remove_temporary_and_end;
  action.sa_mask = termination_set();
  action.sa_flags = SA_RESTART;
  for (const int signal_number : kTerminationSignals) {
    struct sigaction previous {};
    if (::sigaction(signal_number, nullptr, &previous) != 0) continue;
    if (previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signal_number, &action, nullptr);
  }
}

TerminationSignalsHeld::TerminationSignalsHeld() {
  const sigset_t set = termination_set();
  ::sigprocmask(SIG_BLOCK, &set, &previous_);
}

// Keeps errno, which callers read after the held step.
TerminationSignalsHeld::~TerminationSignalsHeld() {
  const int saved = errno;
  ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
  errno = saved;
}

void remove_on_termination(const char* name) { file_to_remove.store(name); }

}  // namespace tolv::platform::posix
