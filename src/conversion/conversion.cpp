/*
 * Runs the reading, the finishing of the record and the check before writing in a fixed order, all
 * on one record and state. A stopped reading skips the check and the listener's call.
 */
#include "conversion/conversion.h"

#include "output/control_record.h"
#include "output/write_check.h"

namespace tolv {

Conversion convert_configuration(platform::ReadOnlyHost& host, ConversionListener& listener,
                                 LineFilter filter) {
  Conversion conversion;
  init_control_record(conversion.record);
  conversion.read_stop =
      read_configuration(host, conversion.record, conversion.state, listener, filter);
  // Copied before finishing, which for a point overwrites net and node and zeroes the point.
  conversion.main_as_written = conversion.record.addresses[0];
  finish_control_record(conversion.record, conversion.state);
  if (conversion.read_stop) return conversion;
  listener.record_finished(conversion.record);
  conversion.write_stop = stop_before_writing(conversion.record, conversion.state);
  return conversion;
}

}  // namespace tolv
