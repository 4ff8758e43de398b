// A program directory for a benchmark in the temporary folder (USERS and AFILES made), removed
// at the end.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace bench_support {

struct Scratch {
  std::string path;
  Scratch() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tidewell-bench-XXXXXX").string();
    path = ::mkdtemp(tmpl.data()) ? tmpl : "";
    std::filesystem::create_directories(path + "/USERS");
    std::filesystem::create_directories(path + "/AFILES");
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace bench_support
