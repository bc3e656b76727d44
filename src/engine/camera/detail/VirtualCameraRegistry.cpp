/*
 * Tracks the enabled virtual cameras of a scene and picks the one to show. Add stamps each with a
 * growing serial, which Best uses to break priority ties.
 */
#include "engine/camera/detail/VirtualCameraRegistry.h"

#include <algorithm>

#include "engine/camera/VirtualCamera.h"

namespace engine {

void VirtualCameraRegistry::Add(VirtualCamera& camera) {
  // Prevents duplicate entries, and must precede the stamp because Remove zeroes the serial.
  Remove(camera);
  camera.activationSerial_ = nextSerial_++;
  candidates_.emplace_back(&camera);
}

void VirtualCameraRegistry::Remove(VirtualCamera& camera) {
  camera.activationSerial_ = 0;
  // Also sweeps out entries whose camera was destroyed.
  candidates_.erase(
      std::remove_if(candidates_.begin(), candidates_.end(),
                     [&camera](const Ref<VirtualCamera>& c) { return !c || c.Get() == &camera; }),
      candidates_.end());
}

VirtualCamera* VirtualCameraRegistry::Best() const {
  VirtualCamera* best = nullptr;
  for (const Ref<VirtualCamera>& ref : candidates_) {
    VirtualCamera* c = ref.Get();
    if (!c || !c->IsActiveAndEnabled()) continue;
    // Serials are unique among candidates, so equal priorities still give one definite winner.
    if (!best || c->priority > best->priority ||
        (c->priority == best->priority && c->ActivationSerial() > best->ActivationSerial())) {
      best = c;
    }
  }
  return best;
}

size_t VirtualCameraRegistry::CandidateCount() const {
  return static_cast<size_t>(
      std::count_if(candidates_.begin(), candidates_.end(),
                    [](const Ref<VirtualCamera>& c) { return c && c->IsActiveAndEnabled(); }));
}

}  // namespace engine
