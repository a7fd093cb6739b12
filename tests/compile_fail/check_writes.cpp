// Built three ways by ctest. With TOLV_FULL_HOST, the host is the one tolvctl
// is given, and both writes compile: the file itself is sound. Without it,
// the host is the one tolvcheck's entry point takes, and TOLV_WRITE selects
// the write that must not compile: 1 the record writer, 2 the host's own
// replace_file.
#include <type_traits>

#include "check/tolvcheck.h"
#include "output/control_record.h"

namespace tolv::check {
namespace {

template <typename Function>
struct FirstParameter;
template <typename Result, typename First, typename... Rest>
struct FirstParameter<Result (*)(First, Rest...)> {
  using type = First;
};

#ifdef TOLV_FULL_HOST
using GivenHost = platform::Host&;
#else
using GivenHost = FirstParameter<decltype(&run_tolvcheck)>::type;
#endif
static_assert(std::is_reference_v<GivenHost>, "a host is handed by reference");

[[maybe_unused]] void write_from_check(GivenHost host, [[maybe_unused]] const ControlRecord& record,
                                       [[maybe_unused]] const ConversionState& state) {
#if defined(TOLV_FULL_HOST) || TOLV_WRITE == 1
  write_control_file(host, record, state);
#endif
#if defined(TOLV_FULL_HOST) || TOLV_WRITE == 2
  const unsigned char byte = 0;
  host.replace_file("Tolvane.Prm", &byte, 1);
#endif
}

}  // namespace
}  // namespace tolv::check
