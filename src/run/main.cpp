#include "platform/system_host.h"
#include "run/conversion_run.h"

// Arguments are ignored: the program has no options.
int main() { tolv::run_conversion(tolv::platform::system_host()); }
