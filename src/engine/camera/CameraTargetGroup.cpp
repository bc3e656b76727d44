/*
 * Keeps a weighted list of objects and reduces it to one centre and radius for framing. AddMember
 * and RemoveMember first purge entries whose object is gone, while the const queries skip such
 * entries and leave the list alone.
 */
#include "engine/camera/CameraTargetGroup.h"

#include <algorithm>

#include "engine/data/Registry.h"

namespace engine {

void CameraTargetMember::Describe(Describer<CameraTargetMember>& d) {
  d.Field("target", &CameraTargetMember::target, Requirement::Required)
      .Field("weight", &CameraTargetMember::weight)
      .Field("radius", &CameraTargetMember::radius);
}

void CameraTargetGroup::Describe(Describer<CameraTargetGroup>& d) {
  d.Field("members", &CameraTargetGroup::members);
}

void CameraTargetGroup::DropDeadMembers() {
  members.erase(
      std::remove_if(members.begin(), members.end(), [](const CameraTargetMember& m) { return !m.target; }),
      members.end());
}

// Compares by object identity; the index holds only until the list next changes.
int32_t CameraTargetGroup::FindMember(const SceneObject& target) const {
  for (size_t i = 0; i < members.size(); ++i) {
    if (members[i].target.Get() == &target) return static_cast<int32_t>(i);
  }
  return -1;
}

void CameraTargetGroup::AddMember(SceneObject& target, float weight, float radius) {
  // Purging comes before the search because it shifts indices.
  DropDeadMembers();
  if (const int32_t i = FindMember(target); i >= 0) {
    members[static_cast<size_t>(i)].weight = weight;
    members[static_cast<size_t>(i)].radius = radius;
    return;
  }
  CameraTargetMember m;
  m.target.Reset(&target);
  m.weight = weight;
  m.radius = radius;
  members.push_back(m);
}

bool CameraTargetGroup::RemoveMember(const SceneObject& target) {
  DropDeadMembers();
  const int32_t i = FindMember(target);
  if (i < 0) return false;
  members.erase(members.begin() + i);
  return true;
}

// Uses the same test as ComputeBounds, so true means the bounds come from members and not from the
// fallback.
bool CameraTargetGroup::HasCountedMembers() const {
  return std::any_of(members.begin(), members.end(),
                     [](const CameraTargetMember& m) { return m.target && m.weight > 0; });
}

CameraTargetGroup::Bounds CameraTargetGroup::ComputeBounds() const {
  Bounds b;
  Vec3 sum(0, 0, 0);
  float totalWeight = 0;
  for (const CameraTargetMember& m : members) {
    const SceneObject* target = m.target.Get();
    if (!target || m.weight <= 0) continue;
    sum += target->GetTransform().Position() * m.weight;
    totalWeight += m.weight;
  }
  // Also keeps the division below from dividing by zero.
  if (totalWeight <= 0) {
    b.center = GetTransform().Position();
    return b;
  }
  b.center = sum / totalWeight;
  // A second pass is needed because distances are measured from the finished centre. Members at x
  // = 0 and x = 4 with weights 1 and 3 and radius 1 put the centre at 3; their reaches are 4 and
  // 2, so the radius is 4.
  for (const CameraTargetMember& m : members) {
    const SceneObject* target = m.target.Get();
    if (!target || m.weight <= 0) continue;
    // A negative member radius counts as a point.
    const float reach = glm::length(target->GetTransform().Position() - b.center) + std::max(0.0f, m.radius);
    b.radius = std::max(b.radius, reach);
  }
  return b;
}

}  // namespace engine
