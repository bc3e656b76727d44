#pragma once

#include <filesystem>
#include <string>

namespace engine {

// The assets folder a program runs on: `option` (its --assets), else $KEEPER_ASSETS, else
// `builtFrom` (the source tree's assets/ the program was built from). Empty, with the reason naming
// where the folder came from, when it holds no scenes/ folder.
std::filesystem::path FindAssetsFolder(const std::string& option, const std::filesystem::path& builtFrom,
                                       std::string& error);

}  // namespace engine
