// What the fuzz targets share: the stop on a broken property, and the cut of
// one input into configuration files on the in-memory host.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fake_host.h"

namespace tolv::fuzz {

// abort(), so that libFuzzer keeps the input that broke the property.
inline void require(bool condition) {
  if (!condition) std::abort();
}

// The input cut at each line "--": Tolvane.Cfg first, then One.Inc, Two.Inc
// and C:\Three.Inc, so that Includes, absolute names and loops are reached
// without touching the disk.
inline std::vector<std::string> split_parts(std::string_view input) {
  constexpr std::string_view kMarker = "\n--\n";
  constexpr std::size_t kMaxParts = 4;
  std::vector<std::string> parts;
  while (parts.size() + 1 < kMaxParts) {
    const std::size_t at = input.find(kMarker);
    if (at == std::string_view::npos) break;
    parts.emplace_back(input.substr(0, at + 1));
    input.remove_prefix(at + kMarker.size());
  }
  parts.emplace_back(input);
  return parts;
}

// The parts as files, with drive C: and the directories the seeds name.
inline void set_up_host(testing::FakeHost& host, const std::vector<std::string>& parts) {
  static const char* const kNames[] = {"Tolvane.Cfg", "One.Inc", "Two.Inc", "C:\\Three.Inc"};
  for (std::size_t i = 0; i < parts.size(); ++i) host.add_file(kNames[i], parts[i]);
  host.add_drive('C');
  for (const char* directory : {"Mail", "Mail\\Netmail", "Mail\\Inbound", "Mail\\Outbound",
                                "C:\\Zido", "C:\\Zido\\Netmail", "C:\\Zido\\Out"}) {
    host.add_directory(directory);
  }
}

}  // namespace tolv::fuzz
