/*
 * Fills the type registry with the names under which data refers to presentation components and
 * their enumerations. Enumerations go in before the components whose fields use them, then the
 * components follow group by group. The strings are the contract with scene and template data,
 * while the template arguments tie each one to its C++ type.
 */
#include "engine/EngineTypesPresentation.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraTargetGroup.h"
#include "engine/camera/MainCamera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/data/Registry.h"
#include "engine/fx/FeedbackPlayer.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/pool/ObjectPool.h"
#include "engine/visual/LineRenderer.h"
#include "engine/visual/MeshRenderer.h"
#include "engine/visual/Outline.h"
#include "engine/visual/SpriteRenderer.h"
#include "engine/visual/VisualTypes.h"

namespace engine {

// The tables are written by hand, so a new enumerator needs its own pair here before data can name
// it. Renaming a string breaks the data that uses the old spelling, even though the code still
// compiles.
void RegisterPresentationTypes(TypeRegistry& r) {
  // Enumerations first: the components' descriptions name them.
  r.Enum<AnimatorParameterType>("AnimatorParameterType", {{"Float", AnimatorParameterType::Float},
                                                          {"Int", AnimatorParameterType::Int},
                                                          {"Bool", AnimatorParameterType::Bool},
                                                          {"Trigger", AnimatorParameterType::Trigger}});
  // Used by the condition field of AnimatorTransition, which Animator holds in its transitions
  // list. Animator tests If and IfNot against a flag and the other four against a number and the
  // threshold.
  r.Enum<AnimatorCondition>("AnimatorCondition", {{"If", AnimatorCondition::If},
                                                  {"IfNot", AnimatorCondition::IfNot},
                                                  {"Greater", AnimatorCondition::Greater},
                                                  {"Less", AnimatorCondition::Less},
                                                  {"Equals", AnimatorCondition::Equals},
                                                  {"NotEqual", AnimatorCondition::NotEqual}});
  // Each string repeats its enumerator's spelling, so data and code share one word for a shape.
  r.Enum<PrimitiveShape>("PrimitiveShape", {{"Box", PrimitiveShape::Box},
                                            {"Sphere", PrimitiveShape::Sphere},
                                            {"Capsule", PrimitiveShape::Capsule},
                                            {"Cylinder", PrimitiveShape::Cylinder},
                                            {"Plane", PrimitiveShape::Plane},
                                            {"Cone", PrimitiveShape::Cone}});

  // Animation.
  r.Component<Animator>("Animator");
  r.Component<ClipPlayer>("ClipPlayer");

  // Effects.
  r.Component<ParticleEffect>("ParticleEffect");
  r.Component<FeedbackPlayer>("FeedbackPlayer");

  // Renderers.
  r.Component<MeshRenderer>("MeshRenderer");
  r.Component<LineRenderer>("LineRenderer");
  r.Component<SpriteRenderer>("SpriteRenderer");
  r.Component<Outline>("Outline");

  // Cameras.
  r.Component<VirtualCamera>("VirtualCamera");
  r.Component<CameraTargetGroup>("CameraTargetGroup");
  r.Component<CameraBrain>("CameraBrain");
  r.Component<MainCamera>("MainCamera");

  // Pools.
  r.Component<ObjectPool>("ObjectPool");
}

}  // namespace engine
