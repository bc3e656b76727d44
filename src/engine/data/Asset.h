#pragma once

#include <string>

namespace engine {

class AssetDatabase;

// Base of every data asset type (creatures, channels, ladders...). A data asset file is loaded once per
// path by the AssetDatabase and shared by every reference to that path; assets outlive scenes, so state
// kept in one (a ladder's current rung, a channel's listeners) is seen by every reader.
class DataAsset {
 public:
  DataAsset() = default;
  virtual ~DataAsset() = default;

  // "data/creatures/ant.json" (relative to assets/); "" for assets made in code or written inline.
  const std::string& AssetPath() const { return assetPath_; }

 private:
  friend class AssetDatabase;
  std::string assetPath_;
};

}  // namespace engine
