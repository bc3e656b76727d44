#pragma once

#include <functional>
#include <string>
#include <vector>

#include "render/HudOverlay.h"

namespace render {

// Tells the player what the game had to do about their save or data ("The saved money could not be
// used (below 0); your save was kept as save.db.backup-...", "Your save can be read but not written:
// progress will not be kept"): a small panel at the top of the HUD listing the notices that came in,
// shown for kShowSeconds of wall time after the latest one, or until its OK is pressed. The game goes
// on behind it (not modal).
class NoticePanel final : public HudOverlay {
 public:
  static constexpr float kShowSeconds = 10;

  // `source` gives every notice so far, oldest first (e.g. the save store's Notices()); only those
  // not yet seen are shown. Called once a frame.
  explicit NoticePanel(std::function<std::vector<std::string>()> source) : source_(std::move(source)) {}

  // Polls the source and runs the panel's clock.
  void Advance(float wallSeconds);
  // The OK button: hides what is shown.
  void Dismiss();
  // The notices on screen; empty when the panel is hidden.
  const std::vector<std::string>& Shown() const { return shown_; }

  void Draw(const Viewport& surface, float wallSeconds) override;
  bool IsModal() const override { return false; }
  // Enter, Space or the gamepad's South press its OK (the panel's one button, drawn focused).
  bool Navigate(const engine::NavReader::Command& command) override;

 private:
  std::function<std::vector<std::string>()> source_;
  size_t seen_ = 0;
  std::vector<std::string> shown_;
  float left_ = 0;  // wall seconds before the panel hides
};

// A message box for a fault that stops the game before its window opens (a save it cannot use, a
// scene with faults): a player who starts the game from a desktop sees no terminal. False when no
// box could be shown (no display); the caller has written the message to stderr as well.
bool ShowStartupError(const std::string& title, const std::string& message);

}  // namespace render
