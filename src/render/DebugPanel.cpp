/*
 * Draws a small statistics window with ImGui from the scene and the facts the caller passes in; it
 * gathers nothing itself and changes neither. The frame, gatherer and renderer figures come
 * through pointers that may be null, and their lines are then left out.
 */
#include "render/DebugPanel.h"

#include <imgui.h>

#include "engine/core/Scene.h"

namespace render {

void DebugPanel::Draw(const engine::Scene& scene, const Facts& facts, float surfaceWidth) {
  if (!visible_) return;
  // The pivot (1, 0) pins the window's own top right corner 12 pixels in from the edges, so it
  // grows left and down as its text changes.
  ImGui::SetNextWindowPos(ImVec2(surfaceWidth - 12, 12), ImGuiCond_Always, ImVec2(1, 0));
  ImGui::SetNextWindowBgAlpha(0.75f);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                 ImGuiWindowFlags_NoNav;
  if (ImGui::Begin("Debug", nullptr, flags)) {
    if (facts.frames) {
      const double median = facts.frames->Median();
      // The median is scaled from seconds to milliseconds: 0.0167 prints as 16.70 ms.
      ImGui::Text("%.0f fps   median %.2f ms%s", facts.frames->RecentFps(), median * 1e3,
                  facts.vsync ? "  (vsync)" : "");
    }
    ImGui::Text("scene '%s'   objects %zu   components %zu", scene.ActiveSceneName().c_str(),
                scene.ObjectCount(), scene.ComponentCount());
    ImGui::Text("game time %.2f s   time scale %.2f", scene.GetTime().Now(), scene.GetTime().TimeScale());
    if (facts.gathered) {
      const SceneGatherer::Stats& g = *facts.gathered;
      ImGui::Text("meshes %zu (culled %zu)  outlines %zu  shadows %zu", g.meshes, g.culled, g.outlines,
                  g.shadows);
      ImGui::Text("line segments %zu  sprites %zu  particles %zu", g.lineSegments, g.sprites, g.particles);
    }
    if (facts.drawn)
      ImGui::Text("draw calls %zu   instances %zu", facts.drawn->drawCalls, facts.drawn->instances);
    ImGui::TextDisabled("%s", facts.glDescription.c_str());
  }
  // Pairs with Begin whatever Begin returned.
  ImGui::End();
}

}  // namespace render
