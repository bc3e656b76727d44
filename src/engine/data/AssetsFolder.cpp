/*
 * Picks one assets folder by priority and accepts it only if it contains scenes/. A folder that
 * fails this test is an error, not a reason to try the next source.
 */
#include "engine/data/AssetsFolder.h"

#include <cstdlib>
#include <system_error>

namespace engine {

std::filesystem::path FindAssetsFolder(const std::string& option, const std::filesystem::path& builtFrom,
                                       std::string& error) {
  std::filesystem::path folder;
  std::string from;
  if (!option.empty()) {
    // An empty environment variable counts as unset.
    folder = option;
    from = "--assets";
  } else if (const char* env = std::getenv("KEEPER_ASSETS"); env && *env) {
    folder = env;
    from = "KEEPER_ASSETS";
  } else {
    folder = builtFrom;
    from = "the source tree";
  }
  std::error_code ec;
  // The error_code overload reports failure as false instead of throwing.
  if (!std::filesystem::is_directory(folder / "scenes", ec)) {
    error = "the assets folder from " + from + " (" + folder.string() +
            ") has no scenes/ folder; name one with --assets or KEEPER_ASSETS";
    return {};
  }
  return folder;
}

}  // namespace engine
