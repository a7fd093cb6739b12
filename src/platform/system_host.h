// The host of the running process, and of the in-memory stand-ins: every
// part, from which each program's entry point hands on its own.
#pragma once

#include "platform/platform.h"
#include "platform/report_queries.h"

namespace tolv::platform {

class SystemHost : public Host, public CheckHost {};

SystemHost& system_host();

}  // namespace tolv::platform
