#include "render/DebugPanel.h"

#include <imgui.h>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"

namespace render {

namespace {

// The developer tools' value rows (keeper --debug), when the scene has them: each child of the object
// named kValueRows is a row, its name, the text of its TextLabel, and one button per child Button,
// captioned with that child's name. A press clicks the scene's button, which does what it is wired to.
constexpr const char* kValueRows = "ValueDebuggers";

void DrawValueRows(const engine::Scene& scene) {
  const engine::SceneObject* rows = scene.FindObject(kValueRows);
  if (!rows || !rows->ActiveInHierarchy()) return;
  ImGui::Separator();
  for (const engine::Transform* rowTransform : rows->GetTransform().Children()) {
    engine::SceneObject& row = rowTransform->Object();
    if (!row.ActiveInHierarchy()) continue;
    const engine::TextLabel* value = row.GetComponentInChildren<engine::TextLabel>();
    ImGui::PushID(&row);
    ImGui::Text("%-18s %10s", row.Name().c_str(), value ? value->Text().c_str() : "");
    for (const engine::Transform* child : row.GetTransform().Children()) {
      engine::Button* button = child->Object().GetComponent<engine::Button>();
      if (!button) continue;
      ImGui::SameLine();
      ImGui::PushID(button);
      if (ImGui::SmallButton(child->Object().Name().c_str())) button->Click();
      ImGui::PopID();
    }
    ImGui::PopID();
  }
}

}  // namespace

void DebugPanel::Draw(const engine::Scene& scene, const Facts& facts, float surfaceWidth) {
  if (!visible_) return;
  ImGui::SetNextWindowPos(ImVec2(surfaceWidth - 12, 12), ImGuiCond_Always, ImVec2(1, 0));
  ImGui::SetNextWindowBgAlpha(0.75f);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                 ImGuiWindowFlags_NoNav;
  if (ImGui::Begin("Debug", nullptr, flags)) {
    if (facts.frames) {
      const double median = facts.frames->Median();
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
    DrawValueRows(scene);
  }
  ImGui::End();
}

}  // namespace render
