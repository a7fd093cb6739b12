/*
 * Has the host replace one output file and passes its outcome back unchanged, so that the caller
 * can judge the stage reached.
 */
#include "output/file_image.h"

#include "platform/console.h"

namespace tolv {

platform::WriteOutcome write_file_image(platform::Host& host,
                                        const std::optional<std::string>& config_dir,
                                        const std::string& file_name, const unsigned char* data,
                                        std::size_t size) {
  // The prefix and name are joined with no separator added; without a prefix the bare name is
  // used.
  platform::WriteOutcome outcome =
      host.replace_file(config_dir.value_or(std::string()) + file_name, data, size);
  if (!outcome.leftover_temporary.empty()) {
    platform::print_out(host,
                        "Could not remove the temporary file " + outcome.leftover_temporary + "\n");
  }
  return outcome;
}

}  // namespace tolv
