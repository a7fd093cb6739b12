// Built four ways by ctest. With TOLV_FULL_HOST, each host is the system's
// own, which has every part, and every call compiles: the file itself is
// sound. Without it, each host is the one its program's code is given, and
// one call must not compile: TOLV_WRITE 1 tolvcheck's record writer, 2
// tolvcheck's own replace_file; TOLV_QUERY a report's query on the host the
// converter is given.
#include <type_traits>

#include "check/tolvcheck.h"
#include "conversion/conversion.h"
#include "output/control_record.h"
#include "platform/system_host.h"

namespace tolv::check {
namespace {

template <typename Function>
struct FirstParameter;
template <typename Result, typename First, typename... Rest>
struct FirstParameter<Result (*)(First, Rest...)> {
  using type = First;
};

#ifdef TOLV_FULL_HOST
using GivenHost = platform::SystemHost&;
using ConverterHost = platform::SystemHost&;
#else
using GivenHost = FirstParameter<decltype(&run_tolvcheck)>::type;
using ConverterHost = FirstParameter<decltype(&convert_configuration)>::type;
#endif
static_assert(std::is_reference_v<GivenHost>, "a host is handed by reference");
static_assert(std::is_reference_v<ConverterHost>, "a host is handed by reference");

[[maybe_unused]] void write_from_check([[maybe_unused]] GivenHost host,
                                       [[maybe_unused]] const ControlRecord& record,
                                       [[maybe_unused]] const ConversionState& state) {
#if defined(TOLV_FULL_HOST) || TOLV_WRITE == 1
  write_control_file(host, record, state);
#endif
#if defined(TOLV_FULL_HOST) || TOLV_WRITE == 2
  const unsigned char byte = 0;
  host.replace_file("Tolvane.Prm", &byte, 1);
#endif
}

[[maybe_unused]] void query_from_converter([[maybe_unused]] ConverterHost host) {
#if defined(TOLV_FULL_HOST) || defined(TOLV_QUERY)
  (void)host.host_path("Tolvane.Cfg");
#endif
}

}  // namespace
}  // namespace tolv::check
