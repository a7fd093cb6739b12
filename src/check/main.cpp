/*
 * Hands the command line, without the program's own name, to run_tolvcheck and ends the process
 * with its result.
 */
#include <string>
#include <vector>

#include "check/tolvcheck.h"
#include "platform/system_host.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  tolv::platform::CheckHost& host = tolv::platform::system_host();
  host.exit_process(tolv::check::run_tolvcheck(host, arguments));
}
