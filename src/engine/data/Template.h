#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace engine {

class AssetDatabase;

// A loaded template file ({"$template": "Coin", "root": OBJECT}): an object tree that Instantiate copies
// any number of times. Opaque to game code; loaded and checked once by the AssetDatabase, which owns it.
class Template {
 public:
  Template(std::string path, std::string name, nlohmann::json root, AssetDatabase& assets)
      : path_(std::move(path)), name_(std::move(name)), root_(std::move(root)), assets_(&assets) {}

  const std::string& Path() const { return path_; }  // relative to assets/
  const std::string& Name() const { return name_; }  // its "$template"
  const nlohmann::json& RootJson() const { return root_; }
  AssetDatabase& Assets() const { return *assets_; }

 private:
  std::string path_;
  std::string name_;
  nlohmann::json root_;
  AssetDatabase* assets_;
};

}  // namespace engine
