/*
 * Keeps the transform hierarchy with its cached world matrices, and passes changes of objects and
 * components on to their scene. Setting a local value only marks the subtree dirty; a matrix is
 * rebuilt when next read. Activation, reparenting and attaching update the object's own fields
 * before the scene is asked to run hooks, so a hook sees the finished state.
 */
#include "engine/core/Object.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"

namespace engine {

// --- Transform ---

void Transform::MarkDirty() {
  // Invariant: a dirty transform has only dirty descendants, so the walk can stop early.
  if (dirty_) return;
  dirty_ = true;
  for (Transform* child : children_) child->MarkDirty();
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  dirty_ = false;  // force the propagation below even if this node was already dirty
  MarkDirty();
}

void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = q;
  dirty_ = false;
  MarkDirty();
}

void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  dirty_ = false;
  MarkDirty();
}

const Mat4& Transform::LocalToWorld() const {
  if (dirty_) {
    Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_);
    local = glm::scale(local, localScale_);
    // The parent is brought up to date first, so a clean node never has a dirty ancestor, which
    // the early stop in MarkDirty depends on.
    world_ = parent_ ? parent_->LocalToWorld() * local : local;
    dirty_ = false;
  }
  return world_;
}

// Multiplies scales per axis and ignores rotation, so it is only approximate for a rotated child
// of an unevenly scaled parent.
Vec3 Transform::LossyScale() const {
  return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vec3& world) {
  SetLocalPosition(parent_ ? Vec3(glm::inverse(parent_->LocalToWorld()) * Vec4(world, 1)) : world);
}

void Transform::SetRotation(const Quat& world) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * world : world);
}

void Transform::SetPositionAndRotation(const Vec3& world, const Quat& rotation) {
  if (!parent_) {
    // A root: both at once, one walk of the subtree.
    localRotation_ = rotation;
    localPosition_ = world;
    dirty_ = false;
    MarkDirty();
    return;
  }
  SetRotation(rotation);
  SetPosition(world);
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  return Vec3(LocalToWorld() * Vec4(local, 1));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  return Vec3(glm::inverse(LocalToWorld()) * Vec4(world, 1));
}

void Transform::LookAt(const Vec3& target) {
  const Vec3 dir = target - Position();
  // Without this, LookRotation would return the identity and reset the object's rotation.
  if (glm::dot(dir, dir) < 1e-12f) return;
  SetRotation(LookRotation(dir));
}

Transform* Transform::Find(const std::string& name) const {
  for (Transform* child : children_) {
    if (child->object_->Name() == name && !child->object_->IsDestroyed()) return child;
  }
  return nullptr;
}

// A transform counts as its own child here, so SetParent also refuses an object as its own parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  // The world pose must be read before parent_ changes, since it is derived from the old chain.
  const Vec3 worldPos = Position();
  const Quat worldRot = Rotation();
  const Vec3 worldScale = LossyScale();
  Scene& scene = object_->GetScene();
  scene.TouchTree(*object_);
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  } else {
    scene.DetachRoot(object_);
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    scene.AdoptRoot(object_);
  }
  scene.TouchTree(*object_);
  dirty_ = false;
  MarkDirty();
  if (keepWorldPose) {
    const Vec3 parentScale = parent_ ? parent_->LossyScale() : Vec3(1);
    // World scale 6 under a parent scale of 2 gives local 3; a zero parent scale keeps the world
    // value rather than divide by zero. The field is written directly because SetRotation below
    // marks the subtree dirty.
    localScale_ = Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                       parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                       parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
    SetRotation(worldRot);
    SetPosition(worldPos);
  }
  scene.RefreshSubtree(*object_);
}

int Transform::SiblingIndex() const {
  if (parent_) {
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
  }
  const auto roots = object_->GetScene().Roots();
  return static_cast<int>(std::find(roots.begin(), roots.end(), object_) - roots.begin());
}

// --- SceneObject ---

SceneObject::SceneObject(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  scene_->RefreshSubtree(*this);
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.object_ = this;
  components_.push_back(std::move(component));
  scene_->Register(c);
  // While a loader builds the object, the component is only queued, and its hooks run once the
  // build ends; otherwise they run now.
  if (building_) {
    scene_->buildFresh_.push_back(&c);
  } else {
    scene_->RunAwakeAndEnable({&c});
  }
  return c;
}

// Defined here because Component is still incomplete where the GetComponent templates in the
// header call it.
bool SceneObject::IsGone(const Component& c) {
  return c.destroyed_;
}

void SceneObject::SetLayer(int layer) {
  if (layer == layer_) return;
  layer_ = layer;
  ++scene_->layerChanges_;
}

// --- Component ---

void Component::Update(float /*deltaTime*/) {
  // Reached when Update is not overridden. An override must not call this version, or the
  // component drops out of the walk.
  object_->scene_->LeaveWalk(*this, Scene::kUpdateWalk);
}
void Component::FixedUpdate(float /*fixedDeltaTime*/) {
  object_->scene_->LeaveWalk(*this, Scene::kFixedUpdateWalk);
}
void Component::LateUpdate(float /*deltaTime*/) {
  object_->scene_->LeaveWalk(*this, Scene::kLateUpdateWalk);
}
void Component::OnTriggerStay(Collider& /*other*/) {
  hookless_ |= kNoTriggerStay;
}

// Needs object_, which is null until Attach sets it, so a component's constructor cannot use this
// or the two getters below.
const Time& Component::GetTime() const {
  return object_->scene_->GetTime();
}
Random& Component::GetRandom() const {
  return object_->scene_->GetRandom();
}
const Services& Component::GetServices() const {
  return object_->scene_->GetServices();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  object_->scene_->RefreshComponent(*this);
}

}  // namespace engine
