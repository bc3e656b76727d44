/*
 * Makes the label's appearance fields known to the data layer, along with an operation that
 * replaces the text.
 */
#include "engine/ui/TextLabel.h"

#include "engine/data/Registry.h"

namespace engine {

void TextLabel::Describe(Describer<TextLabel>& d) {
  d.Field("text", &TextLabel::text_)
      .Field("color", &TextLabel::color_)
      .Field("fontSize", &TextLabel::fontSize_)
      .Field("alignment", &TextLabel::alignment_)
      .Operation("SetText", &TextLabel::SetText);
}

}  // namespace engine
