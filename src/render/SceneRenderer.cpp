/*
 * Sets up GL programs, vertex arrays and buffers once, then turns a DrawList into one frame of
 * instanced draws. Init compiles the three programs and builds a vertex array for each shape and
 * detail, one for quads and one for line ribbons. Draw clears the target and runs the passes in a
 * fixed order: opaque meshes, outlines, shadows, lines, see-through meshes, billboards. DrawMeshes
 * and DrawQuads refill an instance buffer and issue the calls, counting them in stats_. The passes
 * share GL state such as depth writes, culling, blending and uniforms, so each leans on what the
 * one before it left behind.
 */
#include "render/SceneRenderer.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "render/CameraView.h"
#include "render/DrawList.h"
#include "render/PrimitiveMesh.h"
#include "render/ShaderSources.h"

namespace render {

namespace {

// Towards the light (the sun stands high behind the default view's left shoulder).
const Vec3 kToLight = glm::normalize(Vec3(-0.35f, 1.0f, -0.45f));
constexpr float kFogStart = 70;  // world units from the camera
constexpr float kFogEnd = 260;

// Byte offsets into the records as GL attribute pointers want them.
const void* Offset(size_t bytes) {
  // GL takes offsets into the bound buffer as pointers.
  return reinterpret_cast<const void*>(static_cast<uintptr_t>(bytes));  // NOLINT(performance-no-int-to-ptr)
}

// Records into whichever vertex array is bound, reading from whichever buffer is bound to
// GL_ARRAY_BUFFER at the time of the call, so both must be bound first. A divisor of 1 moves the
// attribute on once per instance; 0 moves it on per vertex.
void FloatAttribute(GLuint location, GLint size, GLsizei stride, size_t offset, bool perInstance) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, Offset(offset));
  glVertexAttribDivisor(location, perInstance ? 1 : 0);
}

// `count` is in records, not bytes. The buffer stays bound to GL_ARRAY_BUFFER afterwards.
// Refilling keeps the buffer's name, so attribute pointers set up in Init stay valid and need no
// new call.
template <class T>
void Upload(GLuint buffer, const T* data, size_t count) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  // Orphaning each frame lets the driver hand out fresh memory instead of waiting on the last draw.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(T)), data, GL_STREAM_DRAW);
}

}  // namespace

// A zero vertex array name means that group was never created, so a renderer whose Init stopped at
// a shader has no arrays or buffers to delete here.
SceneRenderer::~SceneRenderer() {
  for (auto& details : shapes_) {
    for (ShapeMesh& s : details) {
      if (s.vao == 0) continue;
      glDeleteVertexArrays(1, &s.vao);
      const GLuint buffers[] = {s.vertexBuffer, s.indexBuffer, s.instanceBuffer};
      glDeleteBuffers(3, buffers);
    }
  }
  if (quadVao_ != 0) {
    glDeleteVertexArrays(1, &quadVao_);
    const GLuint buffers[] = {quadCornerBuffer_, quadIndexBuffer_, quadInstanceBuffer_};
    glDeleteBuffers(3, buffers);
  }
  if (lineVao_ != 0) {
    glDeleteVertexArrays(1, &lineVao_);
    glDeleteBuffers(1, &lineBuffer_);
  }
}

// The programs come first: when one fails, Init returns before any vertex array or buffer exists,
// and `error` is handed to Build to carry the reason.
bool SceneRenderer::Init(std::string& error) {
  if (!meshProgram_.Build("mesh", shaders::kMeshVertex, shaders::kMeshFragment, error)) return false;
  if (!quadProgram_.Build("quad", shaders::kQuadVertex, shaders::kQuadFragment, error)) return false;
  if (!lineProgram_.Build("line", shaders::kLineVertex, shaders::kLineFragment, error)) return false;
  // Looked up once, because Draw switches this uniform several times a frame.
  meshOutlineUniform_ = meshProgram_.Uniform("uOutline");

  // One vertex array per shape and detail: its own vertices and indices, and an instance buffer
  // refilled per batch.
  constexpr auto kInstanceStride = static_cast<GLsizei>(sizeof(MeshInstance));
  constexpr auto kVertexStride = static_cast<GLsizei>(sizeof(MeshVertex));
  // One flat index covers both dimensions: shape is the quotient, detail the remainder. With two
  // details, i = 5 would be shape 2, detail 1. DrawMeshes indexes shapes_ by casting the same
  // enums back, so their values must run from 0 without gaps.
  for (size_t i = 0; i < shapes_.size() * InstanceBatches::kDetailCount; ++i) {
    const size_t s = i / InstanceBatches::kDetailCount;
    const size_t d = i % InstanceBatches::kDetailCount;
    const PrimitiveMesh mesh =
        PrimitiveMesh::Build(static_cast<engine::PrimitiveShape>(s), static_cast<MeshDetail>(d));
    ShapeMesh& out = shapes_[s][d];
    glGenVertexArrays(1, &out.vao);
    glGenBuffers(1, &out.vertexBuffer);
    glGenBuffers(1, &out.indexBuffer);
    glGenBuffers(1, &out.instanceBuffer);
    // The vertex array has to be bound before the attributes and the index buffer, since it
    // records both; DrawMeshes later binds only this.
    glBindVertexArray(out.vao);
    glBindBuffer(GL_ARRAY_BUFFER, out.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices().size() * sizeof(MeshVertex)),
                 mesh.Vertices().data(), GL_STATIC_DRAW);
    FloatAttribute(0, 3, kVertexStride, offsetof(MeshVertex, position), false);
    FloatAttribute(1, 3, kVertexStride, offsetof(MeshVertex, normal), false);
    FloatAttribute(2, 3, kVertexStride, offsetof(MeshVertex, smoothNormal), false);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(uint32_t)),
                 mesh.Indices().data(), GL_STATIC_DRAW);
    // The mesh itself is dropped at the end of the iteration; this count is what the draw call
    // still needs.
    out.indexCount = static_cast<int>(mesh.Indices().size());
    // Attributes set from here on read the instance buffer, while those already recorded keep
    // pointing at the vertex buffer.
    glBindBuffer(GL_ARRAY_BUFFER, out.instanceBuffer);
    // A matrix attribute takes one location per column: the model matrix fills 3 to 6 and the
    // normal matrix 7 to 9. Column 2 of the model, for example, is location 5, two Vec4s into the
    // matrix. The shader's locations must agree.
    for (GLuint column = 0; column < 4; ++column) {
      FloatAttribute(3 + column, 4, kInstanceStride, offsetof(MeshInstance, model) + column * sizeof(Vec4),
                     true);
    }
    for (GLuint column = 0; column < 3; ++column) {
      FloatAttribute(7 + column, 3, kInstanceStride,
                     offsetof(MeshInstance, normalMatrix) + column * sizeof(Vec3), true);
    }
    FloatAttribute(10, 4, kInstanceStride, offsetof(MeshInstance, color), true);
    FloatAttribute(11, 1, kInstanceStride, offsetof(MeshInstance, outlineWidth), true);
  }

  // Flat quads: four corners, two triangles, one instance record per quad.
  const float corners[] = {-1, -1, 1, -1, 1, 1, -1, 1};
  // Two triangles sharing the diagonal from corner 0 to corner 2. DrawQuads relies on there being
  // six indices of 16 bits.
  const uint16_t quadIndices[] = {0, 1, 2, 0, 2, 3};
  constexpr auto kQuadStride = static_cast<GLsizei>(sizeof(QuadInstance));
  glGenVertexArrays(1, &quadVao_);
  glGenBuffers(1, &quadCornerBuffer_);
  glGenBuffers(1, &quadIndexBuffer_);
  glGenBuffers(1, &quadInstanceBuffer_);
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadCornerBuffer_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  FloatAttribute(0, 2, 2 * sizeof(float), 0, false);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(quadIndices), quadIndices, GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, quadInstanceBuffer_);
  FloatAttribute(1, 3, kQuadStride, offsetof(QuadInstance, center), true);
  FloatAttribute(2, 3, kQuadStride, offsetof(QuadInstance, axisX), true);
  FloatAttribute(3, 3, kQuadStride, offsetof(QuadInstance, axisY), true);
  FloatAttribute(4, 4, kQuadStride, offsetof(QuadInstance, color), true);
  glEnableVertexAttribArray(5);
  glVertexAttribIPointer(5, 1, GL_INT, kQuadStride, Offset(offsetof(QuadInstance, shape)));
  glVertexAttribDivisor(5, 1);

  // Line ribbons: plain triangles.
  constexpr auto kLineStride = static_cast<GLsizei>(sizeof(LineVertex));
  glGenVertexArrays(1, &lineVao_);
  glGenBuffers(1, &lineBuffer_);
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
  FloatAttribute(0, 3, kLineStride, offsetof(LineVertex, position), false);
  FloatAttribute(1, 4, kLineStride, offsetof(LineVertex, color), false);

  // Unbound before anything else so that later buffer binds cannot alter the line vertex array.
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  // GL holds an error flag until it is read, so a single check at the end covers the set-up calls
  // above.
  if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
    error = "GL error " + std::to_string(e) + " while setting up the scene renderer";
    return false;
  }
  return true;
}

// One draw call per batch of the pass. Culling, blending, program and uniforms are the caller's to
// set beforehand; only the vertex array and instance buffer change here.
void SceneRenderer::DrawMeshes(const InstanceBatches& meshes, MeshPass pass) {
  for (const InstanceBatches::Batch& batch : meshes.Batches(pass)) {
    const ShapeMesh& mesh = shapes_[static_cast<size_t>(batch.shape)][static_cast<size_t>(batch.detail)];
    glBindVertexArray(mesh.vao);
    Upload(mesh.instanceBuffer, batch.instances.data(), batch.instances.size());
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.instances.size()));
    ++stats_.drawCalls;
    stats_.instances += batch.instances.size();
  }
}

// Serves both shadows and billboards, which share one instance buffer: each call overwrites the
// previous contents, which is fine once that draw has been issued. The quad program must be in
// use.
void SceneRenderer::DrawQuads(const std::vector<QuadInstance>& quads) {
  if (quads.empty()) return;
  glBindVertexArray(quadVao_);
  Upload(quadInstanceBuffer_, quads.data(), quads.size());
  glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(quads.size()));
  ++stats_.drawCalls;
  stats_.instances += quads.size();
}

void SceneRenderer::Draw(const DrawList& list, const CameraView& camera, int pixelWidth, int pixelHeight,
                         const Color& clear) {
  stats_ = Stats{};
  glViewport(0, 0, pixelWidth, pixelHeight);
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  glClearStencil(0);
  // glClear obeys the write masks, so depth and stencil writes must be on before it or old values
  // would survive the clear.
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Which winding counts as the front comes from the camera's projection; if the two disagreed,
  // culling would remove the visible faces.
  glFrontFace(CameraView::kFrontFacesClockwise ? GL_CW : GL_CCW);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);

  const float* viewProjection = glm::value_ptr(camera.ViewProjection());

  // Opaque meshes, then the outline shells (back faces only, so the mesh itself stays in front).
  meshProgram_.Use();
  glUniformMatrix4fv(meshProgram_.Uniform("uViewProjection"), 1, GL_FALSE, viewProjection);
  // Outline widths are screen pixels: those of the drawable, which GL's viewport counts.
  glUniform2f(meshProgram_.Uniform("uViewport"), static_cast<float>(pixelWidth),
              static_cast<float>(pixelHeight));
  glUniform3f(meshProgram_.Uniform("uToLight"), kToLight.x, kToLight.y, kToLight.z);
  const Vec3 eye = camera.Position();
  glUniform3f(meshProgram_.Uniform("uCameraPosition"), eye.x, eye.y, eye.z);
  // This is kSkyColor even when the caller passes another `clear`, so a custom background does not
  // reach the mesh shader.
  glUniform3f(meshProgram_.Uniform("uSkyColor"), kSkyColor.r, kSkyColor.g, kSkyColor.b);
  glUniform2f(meshProgram_.Uniform("uFog"), kFogStart, kFogEnd);
  // Uniforms keep their value between frames, so the opaque pass states the one it needs.
  glUniform1i(meshOutlineUniform_, 0);
  DrawMeshes(list.meshes, MeshPass::Opaque);
  if (highQuality_ && !list.meshes.Batches(MeshPass::Outline).empty()) {
    glUniform1i(meshOutlineUniform_, 1);
    // Only the far side of each shell is drawn. The opaque meshes already in the depth buffer hide
    // it except where it sticks out past their silhouette.
    glCullFace(GL_FRONT);
    DrawMeshes(list.meshes, MeshPass::Outline);
    // The see-through pass turns culling on again without choosing a face or setting uOutline, so
    // both must be put back here.
    glCullFace(GL_BACK);
    glUniform1i(meshOutlineUniform_, 0);
  }

  // Blob shadows: blended, no depth writes, each pixel darkened by the first blob that reaches it.
  glEnable(GL_BLEND);
  // A shadow of alpha 0.4, say, leaves 0.6 of the ground's colour showing.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  // Quads and ribbons show from either side, whichever way their corners wind.
  glDisable(GL_CULL_FACE);
  quadProgram_.Use();
  // Set outside the shadow check because the billboards at the end use the same value, also when
  // shadows are skipped.
  glUniformMatrix4fv(quadProgram_.Uniform("uViewProjection"), 1, GL_FALSE, viewProjection);
  if (highQuality_ && !list.shadows.empty()) {
    glEnable(GL_STENCIL_TEST);
    // The stencil starts at 0 from the clear. The first blob on a pixel passes and raises it to 1;
    // a second finds 1, not 0, and is rejected. A blob hidden by depth leaves the count alone.
    glStencilFunc(GL_EQUAL, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls the blobs slightly towards the viewer in depth, so they do not flicker against the
    // ground they lie on.
    glPolygonOffset(-1, -1);
    DrawQuads(list.shadows);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_STENCIL_TEST);
  }

  // Line ribbons: solid enough to write depth, blended for see-through colours.
  if (!list.lines.empty()) {
    // With depth written, see-through meshes and billboards behind a ribbon are hidden by it.
    glDepthMask(GL_TRUE);
    lineProgram_.Use();
    glUniformMatrix4fv(lineProgram_.Uniform("uViewProjection"), 1, GL_FALSE, viewProjection);
    glBindVertexArray(lineVao_);
    Upload(lineBuffer_, list.lines.data(), list.lines.size());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(list.lines.size()));
    ++stats_.drawCalls;
    glDepthMask(GL_FALSE);
  }

  // See-through meshes (front faces only), then sprites and particles.
  if (!list.meshes.Batches(MeshPass::Transparent).empty()) {
    // The mesh program still holds the camera, light and fog values set for the opaque pass. Depth
    // writes are off, so these meshes do not hide one another or the billboards that follow.
    glEnable(GL_CULL_FACE);
    meshProgram_.Use();
    DrawMeshes(list.meshes, MeshPass::Transparent);
    glDisable(GL_CULL_FACE);
  }
  if (!list.billboards.empty()) {
    // Selected again because the line or mesh program may have been in use since the shadows.
    quadProgram_.Use();
    DrawQuads(list.billboards);
  }

  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace render
