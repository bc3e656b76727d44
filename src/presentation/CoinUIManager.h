#pragma once

#include <optional>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class MainCamera;
class ObjectPool;
}  // namespace engine

// Sends a coin icon from where a coin was picked up to the money counter. Icon positions are screen
// pixels (origin top left, y down, z = 0), as is `target`'s position. One per scene; reach it through
// Instance() from Start onwards.
class CoinUIManager : public engine::Component {
 public:
  static CoinUIManager* Instance();
  static void Describe(engine::Describer<CoinUIManager>& d);

  // --- settings ---
  engine::Ref<engine::MainCamera> camera;        // the game camera; none: the scene's main camera
  engine::Ref<engine::SceneObject> target;       // the money counter on screen
  engine::Ref<engine::ObjectPool> objectPooler;  // flying coin icons

  // Takes an icon from the pool, puts it at the screen point of `worldPos` and activates it. Nothing
  // without a camera, or when the point is behind it.
  void SpawnUICoin(const engine::Vec3& worldPos);
  // Where `world` appears on a screen of the UI's size, seen by the camera; none behind the camera.
  std::optional<engine::Vec2> WorldToScreenPoint(const engine::Vec3& world) const;

  engine::SceneObject* Target() const { return target.Get(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};
