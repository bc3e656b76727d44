// Every input of the fuzz corpus (fuzz/corpus/<target>/) through the same entry point the fuzzer
// calls: each one once found new paths, so together they cover the loaders' and parser's odd corners
// in a normal build. A crash here names the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzTargets.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> CorpusOf(const std::string& target) {
  std::vector<fs::path> files;
  const fs::path folder = fs::path(KEEPER_SOURCE_DIR) / "fuzz" / "corpus" / target;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

class CorpusReplay : public testing::TestWithParam<std::string> {};

TEST_P(CorpusReplay, EveryInputReturns) {
  const fuzz::Target target = fuzz::Find(GetParam());
  ASSERT_NE(target, nullptr);
  const std::vector<fs::path> files = CorpusOf(GetParam());
  ASSERT_FALSE(files.empty()) << "no corpus for " << GetParam();
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    target(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay, testing::Values("assets", "saves", "cli"));

}  // namespace
