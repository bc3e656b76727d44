#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The fuzzed entry points, one per outside input the game reads. Each takes any bytes and must return
// without crashing, hanging or leaking; the libFuzzer builds (fuzz/) and the corpus replay test
// (tests/replay/) call the same functions.
namespace fuzz {

// The bytes as a data file: loaded as a data asset, as a template and checked as a scene, through
// engine::AssetDatabase on a temporary assets folder.
void AssetLoader(const uint8_t* data, size_t size);

// The bytes as rows of a save (see SaveRows in FuzzTargets.cpp): written into a real save file behind
// the store's back, then read through engine::SqliteSaveStore as every value type.
void SaveValues(const uint8_t* data, size_t size);

// The bytes as keeper-sim's command line (arguments split at NUL and newline bytes), parsed only.
void CommandLine(const uint8_t* data, size_t size);

// The target of that name ("assets", "saves", "cli"), or null.
using Target = void (*)(const uint8_t*, size_t);
Target Find(std::string_view name);

}  // namespace fuzz
