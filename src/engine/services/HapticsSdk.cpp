/*
 * Prints a haptic pulse as text, for example "tap" x0.5 for 0 s.
 */
#include "engine/services/HapticsSdk.h"

#include <ostream>

namespace engine {

std::ostream& operator<<(std::ostream& out, const HapticPulse& pulse) {
  return out << '"' << pulse.preset << "\" x" << pulse.intensity << " for " << pulse.seconds << " s";
}

}  // namespace engine
