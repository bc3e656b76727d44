/*
 * Exposes the tie's renderer list to data as "Renderers".
 */
#include "catching/TieRenderers.h"

#include "engine/data/Registry.h"
#include "engine/visual/MeshRenderer.h"

void TieRenderers::Describe(engine::Describer<TieRenderers>& d) {
  d.Field("Renderers", &TieRenderers::Renderers);
}
