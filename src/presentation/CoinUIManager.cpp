/*
 * Converts a world position to screen pixels and places a pooled icon there. Start fills the pool
 * that SpawnUICoin later draws from; moving the icon on to the counter is not done here.
 */
#include "presentation/CoinUIManager.h"

#include <cmath>

#include "engine/camera/MainCamera.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Scene.h"
#include "engine/data/Registry.h"
#include "engine/pool/ObjectPool.h"
#include "engine/ui/UiSystem.h"

namespace {
constinit engine::InstanceSlot<CoinUIManager> s_instance;
}  // namespace

CoinUIManager* CoinUIManager::Instance() {
  return s_instance.Get();
}

void CoinUIManager::Describe(engine::Describer<CoinUIManager>& d) {
  d.Field("camera", &CoinUIManager::camera, engine::Requirement::Required)
      .Field("target", &CoinUIManager::target, engine::Requirement::Required)
      .Field("objectPooler", &CoinUIManager::objectPooler, engine::Requirement::Required);
}

void CoinUIManager::Awake() {
  s_instance.Claim(this);
}

void CoinUIManager::OnDestroy() {
  s_instance.Release(this);
}

void CoinUIManager::Start() {
  if (engine::ObjectPool* pool = objectPooler.Get()) pool->Fill();
}

std::optional<engine::Vec2> CoinUIManager::WorldToScreenPoint(const engine::Vec3& world) const {
  const engine::MainCamera* cam = camera ? camera.Get() : engine::MainCamera::Find(GetScene());
  if (!cam) return std::nullopt;
  const engine::CameraPose pose = cam->Pose();
  // Camera space: x right, y up, z forward (the view direction).
  const engine::Vec3 local = glm::inverse(pose.rotation) * (world - pose.position);
  // Points nearer than the near plane are dropped too, which keeps the divisions by local.z away
  // from zero for a positive near distance.
  if (local.z <= cam->nearClip) return std::nullopt;
  const engine::Vec2 screen = GetScene().GetSystem<engine::UiSystem>().ScreenSize();
  const float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
  const float tanHalf = std::tan(glm::radians(pose.fieldOfView) * 0.5f);
  // On a 1000 x 500 screen with a 90 degree vertical field of view, local (2, 1, 4) gives 0.25 on
  // both axes, hence pixel (625, 187.5). Points beyond the screen edges are not rejected.
  const float ndcX = local.x / (local.z * tanHalf * aspect);
  const float ndcY = local.y / (local.z * tanHalf);
  return engine::Vec2((ndcX + 1) * 0.5f * screen.x, (1 - ndcY) * 0.5f * screen.y);
}

void CoinUIManager::SpawnUICoin(const engine::Vec3& worldPos) {
  engine::ObjectPool* pool = objectPooler.Get();
  if (!pool) return;
  // Projected before the pool is touched, so a failed projection takes no icon out of it.
  const std::optional<engine::Vec2> point = WorldToScreenPoint(worldPos);
  if (!point) return;
  engine::SceneObject* icon = pool->Get();
  if (!icon) return;
  // Positioned before activation, so the icon is already in place when it turns on.
  icon->GetTransform().SetPosition(engine::Vec3(point->x, point->y, 0));
  icon->SetActive(true);
}
