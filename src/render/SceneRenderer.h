#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "render/InstanceBatches.h"
#include "render/RenderTypes.h"
#include "render/ShaderProgram.h"

namespace render {

class CameraView;
struct DrawList;

// The forward scene pass in GL 3.3 core: one instanced draw per (pass, shape) batch, lit by one
// directional light with a sky/ground ambient and distance fog; outlines as a back-face shell pushed
// out in screen pixels; blob shadows blended once per pixel (stencil) so overlapping blobs do not
// darken twice; line ribbons; blended sprites and particles last. Needs the GL context current from
// Init to destruction.
class SceneRenderer {
 public:
  struct Stats {
    size_t drawCalls = 0;
    size_t instances = 0;
  };

  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Compiles the shaders and uploads the primitive meshes. False with the reason when a shader fails.
  bool Init(std::string& error);
  // Clears the framebuffer (`pixelWidth` x `pixelHeight`) to `clear` (the sky unless told) and draws
  // `list` seen by `camera`. Opaque meshes write alpha 1, so a clear alpha of 0 keeps what was drawn.
  void Draw(const DrawList& list, const CameraView& camera, int pixelWidth, int pixelHeight,
            const Color& clear = kSkyColor);
  const Stats& LastStats() const { return stats_; }
  // The quality setting: low draws neither the outline shells nor the blob shadows (the two passes
  // that cost the most fill on a software renderer). High by default.
  void SetHighQuality(bool high) { highQuality_ = high; }
  bool HighQuality() const { return highQuality_; }

  static constexpr Color kSkyColor{0.55f, 0.75f, 0.92f, 1};

 private:
  struct ShapeMesh {
    unsigned int vao = 0;
    unsigned int vertexBuffer = 0;
    unsigned int indexBuffer = 0;
    unsigned int instanceBuffer = 0;
    int indexCount = 0;
  };

  void DrawMeshes(const InstanceBatches& meshes, MeshPass pass);
  void DrawQuads(const std::vector<QuadInstance>& quads);

  ShaderProgram meshProgram_;
  ShaderProgram quadProgram_;
  ShaderProgram lineProgram_;
  // By shape, then detail.
  std::array<std::array<ShapeMesh, InstanceBatches::kDetailCount>, InstanceBatches::kShapeCount> shapes_{};
  unsigned int quadVao_ = 0;
  unsigned int quadCornerBuffer_ = 0;
  unsigned int quadIndexBuffer_ = 0;
  unsigned int quadInstanceBuffer_ = 0;
  unsigned int lineVao_ = 0;
  unsigned int lineBuffer_ = 0;
  int meshOutlineUniform_ = -1;
  Stats stats_;
  bool highQuality_ = true;
};

}  // namespace render
