// A scratch directory for one test, removed with everything in it when the test ends.
#pragma once

#include <string>

namespace testing_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Writes a file below the directory (binary, as given).
  void write(const std::string& name, const std::string& data) const;
  std::string read(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace testing_support
