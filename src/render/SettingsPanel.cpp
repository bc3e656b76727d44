/*
 * Runs the settings menu as a small state machine with two ways in: Navigate takes commands from
 * the input reader, and Draw takes clicks and drags while laying the menu out with ImGui. Both end
 * in the same Step, Press, Confirm and Cancel, so a row acts alike however it is reached. Show
 * opens the panel on a given set of values; edits then go to values_, and the returned Result
 * tells the caller what happened. While asking_ is set, the new game question replaces the rows
 * and takes the input.
 */
#include "render/SettingsPanel.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "render/HudStyle.h"

namespace render {

namespace {

// The colour's own alpha is dropped: menu colours are drawn solid.
ImVec4 Im(const Color& c) {
  return ImVec4(c.r, c.g, c.b, 1);
}

// A volume on the tenth, as the keys step it (and as the slider shows it, in percent).
float Snapped(float v) {
  // For example 0.47 becomes 0.5, and 1.1 is held at 1.
  return std::clamp(std::round(v * 10.0f) / 10.0f, 0.0f, 1.0f);
}

// Pushes a button's three colours from one base colour.
void PushButtonColours(const Color& c) {
  // Three colours are pushed, so each use must be followed by PopStyleColor(3). Hovering brightens
  // by a tenth, capped at 1: a channel of 0.95 would otherwise reach 1.045.
  ImGui::PushStyleColor(ImGuiCol_Button, Im(c));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(std::min(1.0f, c.r * 1.1f), std::min(1.0f, c.g * 1.1f),
                                                       std::min(1.0f, c.b * 1.1f), 1));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, 1));
}

void CentredText(const char* text, const Color& colour) {
  // In a window 600 wide, a text of 200 starts at 200. The measured width depends on the font in
  // effect at the call.
  ImGui::SetCursorPosX((ImGui::GetWindowSize().x - ImGui::CalcTextSize(text).x) / 2);
  ImGui::PushStyleColor(ImGuiCol_Text, Im(colour));
  ImGui::TextUnformatted(text);
  ImGui::PopStyleColor();
}

}  // namespace

// Reopening starts from the first row with no question showing. confirmFocused_ needs no reset, as
// Press sets it whenever the question is raised.
void SettingsPanel::Show(const engine::PlayerSettings& values) {
  open_ = true;
  asking_ = false;
  focused_ = Row::Sound;
  values_ = values;
}

// Steps back one level at a time: first the question, reported as None because the panel stays
// open, then the panel itself, reported as Back.
SettingsPanel::Result SettingsPanel::Cancel() {
  if (!open_) return Result::None;
  if (asking_) {
    asking_ = false;
    return Result::None;
  }
  open_ = false;
  return Result::Back;
}

// Declining returns to the rows; accepting also closes the panel.
SettingsPanel::Result SettingsPanel::Confirm(bool yes) {
  asking_ = false;
  if (!yes) return Result::None;
  open_ = false;
  return Result::NewGame;
}

// Submitting on a toggle flips it through Step. The volume rows fall to the default, since they
// change only by stepping or dragging.
SettingsPanel::Result SettingsPanel::Press(Row row) {
  switch (row) {
    case Row::Vibration:
    case Row::Fullscreen:
    case Row::Quality:
      return Step(row, 1);
    case Row::NewGame:
      asking_ = true;
      confirmFocused_ = false;  // the safe answer first
      return Result::None;
    case Row::Back:
      return Cancel();
    default:
      return Result::None;
  }
}

// Only the volumes use `direction`; a toggle flips either way.
SettingsPanel::Result SettingsPanel::Step(Row row, int direction) {
  const float step = kVolumeStep * static_cast<float>(direction);
  switch (row) {
    case Row::Sound: {
      const float v = Snapped(values_.effectsVolume + step);
      // At an end of the range the snapped value equals the old one, so None is returned and the
      // caller has nothing to apply. Stepping also brings a dragged volume back to the tenths:
      // with a step of 0.1, 0.37 goes up to 0.5 or down to 0.3.
      if (v == values_.effectsVolume) return Result::None;
      values_.effectsVolume = v;
      return Result::Changed;
    }
    case Row::Music: {
      const float v = Snapped(values_.musicVolume + step);
      if (v == values_.musicVolume) return Result::None;
      values_.musicVolume = v;
      return Result::Changed;
    }
    case Row::Vibration:
      values_.vibration = !values_.vibration;
      return Result::Changed;
    case Row::Fullscreen:
      values_.fullscreen = !values_.fullscreen;
      return Result::Changed;
    case Row::Quality:
      values_.highQuality = !values_.highQuality;
      return Result::Changed;
    default:
      return Result::None;
  }
}

SettingsPanel::Result SettingsPanel::Navigate(const engine::NavReader::Command& command) {
  if (!open_) return Result::None;
  if (asking_) {
    // There are two answers, so a step in any direction swaps them. A submit in the same command
    // then acts on the answer just moved to.
    if (command.step.x != 0 || command.step.y != 0) confirmFocused_ = !confirmFocused_;
    if (command.submit) return Confirm(confirmFocused_);
    if (command.cancel) return Cancel();
    return Result::None;
  }
  // Focus travels by the enum's values, so the order of Row decides where up and down lead. It
  // stops at both ends instead of wrapping.
  const int row = static_cast<int>(focused_);
  if (command.step.y < 0) focused_ = static_cast<Row>(std::max(0, row - 1));
  if (command.step.y > 0) focused_ = static_cast<Row>(std::min(kRows - 1, row + 1));
  // Tests the row focused after any vertical move above, so a diagonal command moves first and
  // then changes the new row. A sideways step on the two buttons does nothing and lets submit or
  // cancel through.
  if (command.step.x != 0 && focused_ != Row::NewGame && focused_ != Row::Back) {
    return Step(focused_, command.step.x > 0 ? 1 : -1);
  }
  if (command.submit) return Press(focused_);
  if (command.cancel) return Cancel();
  return Result::None;
}

// Returns what the frame's clicks led to, or None. Layout carries on after a click so that every
// ImGui push meets its pop; a click on NEW GAME therefore shows the question from the next frame.
SettingsPanel::Result SettingsPanel::Draw(float surfaceWidth, float surfaceHeight) {
  if (!open_) return Result::None;
  ScopedMenuCard card("##settings", surfaceWidth, surfaceHeight);
  const float scale = card.Scale();
  Result result = Result::None;
  // Keeps an earlier result from being wiped by a later control that reports None.
  auto take = [&result](Result r) {
    if (r != Result::None) result = r;
  };
  const float labelWidth = 230 * scale;
  const ImVec2 control(260 * scale, 50 * scale);
  if (card.Visible()) {
    CentredText(asking_ ? "NEW GAME" : "SETTINGS", ScopedHudStyle::kYellow);
    ImGui::Spacing();
    if (asking_) {
      CentredText("Start a new game?", Color{1, 1, 1, 1});
      CentredText("Your progress so far is kept as a backup file.", Color{1, 1, 1, 1});
      ImGui::Spacing();
      const ImVec2 answer(240 * scale, 60 * scale);
      // Centres both buttons with the gap between them: at scale 1, a gap of 8 and a window of 600
      // give (600 - 480 - 8) / 2 = 56.
      ImGui::SetCursorPosX((ImGui::GetWindowSize().x - answer.x * 2 - ImGui::GetStyle().ItemSpacing.x) / 2);
      PushButtonColours(ScopedHudStyle::kRed);
      // ImGui hides what follows ## but counts it in the widget's identity, which keeps this
      // button distinct from the NEW GAME row.
      if (ImGui::Button("NEW GAME##yes", answer)) take(Confirm(true));
      ImGui::PopStyleColor(3);
      // Hovering moves the same focus the keys move. The query refers to the last item, so it must
      // come before the next button.
      if (ImGui::IsItemHovered()) confirmFocused_ = true;
      if (confirmFocused_) DrawFocusRingAroundLastItem();
      ImGui::SameLine();
      if (ImGui::Button("CANCEL", answer)) take(Confirm(false));
      if (ImGui::IsItemHovered()) confirmFocused_ = false;
      if (!confirmFocused_) DrawFocusRingAroundLastItem();
    } else {
      auto label = [&](const char* text) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(text);
        // Starts each control at the same column, whatever the length of its label.
        ImGui::SameLine(labelWidth);
      };
      auto focusRing = [&](Row row) {
        if (ImGui::IsItemHovered()) focused_ = row;
        if (focused_ == row) DrawFocusRingAroundLastItem();
      };
      auto volume = [&](Row row, const char* text, const char* id, float& value) {
        label(text);
        // The slider works in whole percent. Rounding matters, as a product just under 70 would be
        // cut to 69 by a plain cast.
        int percent = static_cast<int>(std::lround(value * 100));
        ImGui::SetNextItemWidth(control.x);
        ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize, 24 * scale);
        ImGui::PushStyleColor(ImGuiCol_SliderGrab, Im(ScopedHudStyle::kYellow));
        ImGui::PushStyleColor(ImGuiCol_SliderGrabActive, Im(ScopedHudStyle::kYellow));
        if (ImGui::SliderInt(id, &percent, 0, 100, "%d%%")) {
          // `value` refers to a field of values_, so a drag edits it directly and to the percent:
          // 42 is stored as 0.42, not snapped to a tenth.
          value = std::clamp(static_cast<float>(percent) / 100.0f, 0.0f, 1.0f);
          take(Result::Changed);
        }
        ImGui::PopStyleColor(2);
        ImGui::PopStyleVar();
        focusRing(row);
      };
      auto toggle = [&](Row row, const char* text, const char* on, const char* off, bool value) {
        label(text);
        char id[48];
        // Several toggles can read ON at once, so the row number after ## keeps their identities
        // apart.
        std::snprintf(id, sizeof id, "%s##%d", value ? on : off, static_cast<int>(row));
        PushButtonColours(value ? ScopedHudStyle::kGreen : ScopedHudStyle::kTrack);
        if (ImGui::Button(id, control)) take(Step(row, 1));
        ImGui::PopStyleColor(3);
        focusRing(row);
      };
      volume(Row::Sound, "SOUND", "##sound", values_.effectsVolume);
      volume(Row::Music, "MUSIC", "##music", values_.musicVolume);
      toggle(Row::Vibration, "VIBRATION", "ON", "OFF", values_.vibration);
      toggle(Row::Fullscreen, "FULLSCREEN", "ON", "OFF", values_.fullscreen);
      toggle(Row::Quality, "QUALITY", "HIGH", "LOW", values_.highQuality);
      ImGui::Spacing();
      // Spans the label column and the control, less one item spacing.
      const ImVec2 wide(labelWidth + control.x - ImGui::GetStyle().ItemSpacing.x, 60 * scale);
      PushButtonColours(ScopedHudStyle::kRed);
      if (ImGui::Button("NEW GAME", wide)) take(Press(Row::NewGame));
      ImGui::PopStyleColor(3);
      focusRing(Row::NewGame);
      // The question is not showing in this branch, so Press reaches Cancel and closes the panel.
      if (ImGui::Button("BACK", wide)) take(Press(Row::Back));
      focusRing(Row::Back);
    }
  }
  return result;
}

}  // namespace render
