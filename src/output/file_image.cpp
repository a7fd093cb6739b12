#include "output/file_image.h"

namespace tolv {

platform::WriteOutcome write_file_image(platform::Host& host,
                                        const std::optional<std::string>& config_dir,
                                        const std::string& file_name, const unsigned char* data,
                                        std::size_t size) {
  return host.replace_file(config_dir.value_or(std::string()) + file_name, data, size);
}

}  // namespace tolv
