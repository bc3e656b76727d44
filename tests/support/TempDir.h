#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace test_support {

// A fresh directory under the system temp dir, unique to this process (CTest runs tests in parallel,
// each in its own process). The caller removes it.
inline std::filesystem::path UniqueTempDir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    return std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()));
  }
  return pattern;
}

}  // namespace test_support
