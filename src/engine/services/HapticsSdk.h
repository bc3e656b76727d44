#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace engine {

// One haptic pulse, as a feedback effect describes it.
struct HapticPulse {
  std::string preset;   // the pulse's name as designers give it; each device maps names to its pattern
  float intensity = 1;  // 0..1
  float seconds = 0;    // how long it lasts; 0 or less: the device's short tap

  bool operator==(const HapticPulse&) const = default;
};
std::ostream& operator<<(std::ostream& out, const HapticPulse& pulse);  // for test messages

// The haptics library, a platform service: plays a pulse now. Never fails: a device without haptics
// ignores the call. Main thread only.
class HapticsSdk {
 public:
  HapticsSdk() = default;
  HapticsSdk(const HapticsSdk&) = delete;
  HapticsSdk& operator=(const HapticsSdk&) = delete;
  virtual ~HapticsSdk() = default;

  virtual void Play(const HapticPulse& pulse) = 0;
};

// Keeps every pulse, in order, for tests to read.
class RecordingHaptics final : public HapticsSdk {
 public:
  void Play(const HapticPulse& pulse) override { pulses_.push_back(pulse); }

  const std::vector<HapticPulse>& Pulses() const { return pulses_; }
  void Clear() { pulses_.clear(); }

 private:
  std::vector<HapticPulse> pulses_;
};

}  // namespace engine
