#pragma once

#include <cstdint>
#include <vector>

#include "engine/camera/CameraTypes.h"
#include "engine/core/Object.h"

namespace engine {

// A set of objects that a virtual camera keeps in frame together: a camera that follows (or looks at)
// the group's object aims at the group's centre and backs off to fit its radius.
class CameraTargetGroup final : public Component {
 public:
  // --- settings ---
  std::vector<CameraTargetMember> members;  // at most one entry per object

  static void Describe(Describer<CameraTargetGroup>& d);

  // Adds `target`, or sets its weight and radius when it is a member already.
  void AddMember(SceneObject& target, float weight, float radius);
  // False when `target` is not a member.
  bool RemoveMember(const SceneObject& target);
  // The member's index in `members`, -1 when it is none.
  int32_t FindMember(const SceneObject& target) const;

  // Bounds of the counted members (alive, weight > 0): the centre is their weighted mean position;
  // the radius is that of the smallest sphere about the centre that holds every member's own sphere.
  // Without counted members: the group object's own position, radius 0.
  struct Bounds {
    Vec3 center{0, 0, 0};
    float radius = 0;
  };
  Bounds ComputeBounds() const;
  bool HasCountedMembers() const;

 private:
  void DropDeadMembers();
};

}  // namespace engine
