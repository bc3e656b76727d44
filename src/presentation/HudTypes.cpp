/*
 * Enters the HUD's display, indicator and effect components in the engine's type registry, each
 * under a string equal to its class name.
 */
#include "engine/data/Registry.h"
#include "presentation/BikeHudDisplay.h"
#include "presentation/IconPictures.h"
#include "presentation/MachineAnimationController.h"
#include "presentation/MergeHandIndicator.h"
#include "presentation/ParticlesControl.h"
#include "presentation/PipeParticles.h"
#include "presentation/PresentationTypes.h"
#include "presentation/RopeDisplay.h"
#include "presentation/RopeHudSlot.h"
#include "presentation/RopeHudSlots.h"
#include "presentation/RopeLevelSlot.h"
#include "presentation/RopesAmountDisplay.h"

void RegisterHudTypes(engine::TypeRegistry& r) {
  r.Component<RopeDisplay>("RopeDisplay");
  r.Component<RopeHudSlot>("RopeHudSlot");
  r.Component<RopeHudSlots>("RopeHudSlots");
  r.Component<RopeLevelSlot>("RopeLevelSlot");
  r.Component<RopesAmountDisplay>("RopesAmountDisplay");
  r.Component<MergeHandIndicator>("MergeHandIndicator");
  r.Component<ParticlesControl>("ParticlesControl");
  r.Component<PipeParticles>("PipeParticles");
  r.Component<MachineAnimationController>("MachineAnimationController");
  r.Component<BikeHudDisplay>("BikeHudDisplay");
  // IconPicture is a plain struct, not an engine component, so it goes in through Record;
  // IconPictures, which holds a vector of them, is a component like the rest. A type added here
  // needs a Describe to match its kind.
  r.Record<IconPicture>("IconPicture");
  r.Component<IconPictures>("IconPictures");
}
