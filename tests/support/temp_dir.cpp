// Scratch directories for tests.
#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

// Makes a uniquely named directory and reads and writes whole files below it, in binary so bytes
// survive unchanged. mkdtemp replaces the X's in place, hence the writable string.
TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tidewell-test-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& data) const {
  std::filesystem::path p = std::filesystem::path(path_) / name;
  // Lets a name such as "a/b.txt" create its own subdirectory.
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << data;
}

std::string TempDir::read(const std::string& name) const {
  std::ifstream in(std::filesystem::path(path_) / name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  // A file that cannot be opened reads as an empty string.
  return ss.str();
}

}  // namespace testing_support
