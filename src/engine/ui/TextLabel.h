#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/UiTypes.h"

namespace engine {

template <class T>
class Describer;

// A line (or lines) of text drawn in its object's UiRect.
class TextLabel final : public Component {
 public:
  static void Describe(Describer<TextLabel>& d);

  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  engine::Color GetColor() const { return color_; }
  void SetColor(const engine::Color& color) { color_ = color; }
  // Height of a line in layout units.
  float FontSize() const { return fontSize_; }
  void SetFontSize(float size) { fontSize_ = size; }
  TextAlignment Alignment() const { return alignment_; }
  void SetAlignment(TextAlignment alignment) { alignment_ = alignment; }

 private:
  std::string text_;
  engine::Color color_;
  float fontSize_ = 36;
  TextAlignment alignment_ = TextAlignment::Center;
};

}  // namespace engine
