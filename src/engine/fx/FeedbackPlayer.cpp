/*
 * Stores a play as an end tick compared with the game clock, so playing runs out without any
 * per-frame update.
 */
#include "engine/fx/FeedbackPlayer.h"

#include "engine/core/Time.h"
#include "engine/data/Registry.h"

namespace engine {

void FeedbackPlayer::Describe(Describer<FeedbackPlayer>& d) {
  d.Field("feedback", &FeedbackPlayer::feedback)
      .Field("duration", &FeedbackPlayer::duration)
      .Field("intensity", &FeedbackPlayer::intensity)
      .Operation("Play", &FeedbackPlayer::Play)
      .Operation("Stop", &FeedbackPlayer::Stop);
}

void FeedbackPlayer::Play() {
  if (!IsActiveAndEnabled()) return;
  const Time& time = GetTime();
  ++playCount_;
  lastPlayTime_ = time.Now();
  // Without a positive duration the end is now: IsPlaying is already false inside onPlay, and Stop
  // raises nothing.
  endTicks_ = duration > 0 ? time.NowTicks() + Time::ToTicks(duration) : time.NowTicks();
  onPlay.Raise(*this);
}

void FeedbackPlayer::Stop() {
  if (!IsPlaying()) return;
  // Set before onStop, so listeners see IsPlaying as false.
  endTicks_ = GetTime().NowTicks();
  onStop.Raise(*this);
}

bool FeedbackPlayer::IsPlaying() const {
  return playCount_ > 0 && GetTime().NowTicks() < endTicks_;
}

}  // namespace engine
