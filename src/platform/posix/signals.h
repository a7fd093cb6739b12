// How the process meets signals: a closed pipe and a file-size
// limit become failed writes, and a termination signal that arrives while an
// output is being written removes its temporary file before the process ends.
#pragma once

#include <signal.h>

namespace tolv::platform::posix {

// Called once, when the host of the running process is made. Termination
// signals that were ignored when the process started (nohup) stay ignored.
void prepare_process_signals();

// Holds SIGTERM, SIGINT and SIGHUP back for its lifetime, so that creating
// or renaming the temporary file and noting its name happen as one step.
class TerminationSignalsHeld {
 public:
  TerminationSignalsHeld();
  ~TerminationSignalsHeld();
  TerminationSignalsHeld(const TerminationSignalsHeld&) = delete;
  TerminationSignalsHeld& operator=(const TerminationSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// The file a termination signal removes; nullptr for none. The text must stay
// valid and unchanged until it is replaced; call with the signals held.
void remove_on_termination(const char* name);

}  // namespace tolv::platform::posix
