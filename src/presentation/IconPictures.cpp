/*
 * Lists the serialized fields of IconPicture and IconPictures for the engine's describer, marking
 * a picture's Model as required.
 */
#include "presentation/IconPictures.h"

#include "engine/data/Registry.h"

void IconPicture::Describe(engine::Describer<IconPicture>& d) {
  d.Field("Sprite", &IconPicture::Sprite).Field("Model", &IconPicture::Model, engine::Requirement::Required);
}

void IconPictures::Describe(engine::Describer<IconPictures>& d) {
  d.Field("_pictures", &IconPictures::_pictures);
}
