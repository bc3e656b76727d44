#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace test_support {

// A fresh directory under the system temp dir, unique to this process (CTest runs tests in parallel,
// each in its own process). The caller removes it.
inline std::filesystem::path UniqueTempDir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp failed for " << pattern;
    return std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()));
  }
  return pattern;
}

// Writes `text` to root/path, making the folders on the way (test assets on a temp dir).
inline void WriteFile(const std::filesystem::path& root, const std::string& path, const std::string& text) {
  const std::filesystem::path file = root / path;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// A UniqueTempDir removed with everything in it when the object goes.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "keeper-test") : path_(UniqueTempDir(prefix)) {}
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
