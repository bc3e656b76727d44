#include "render/IconAtlas.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/visual/MeshRenderer.h"
#include "render/CameraView.h"
#include "render/DrawList.h"
#include "render/SceneGatherer.h"
#include "render/SceneRenderer.h"

namespace render {

namespace {

constexpr int kDrawPixels = 2 * IconAtlas::kCellPixels;  // models are drawn at twice the cell, then averaged
constexpr float kFieldOfView = 30;                       // degrees: a long lens keeps the model's proportions
constexpr float kFill = 0.84f;                           // share of the cell the model's box may span
constexpr Color kClear{0, 0, 0, 0};

// The camera sits high in front and to the left of the model, on the side the scene's sun lights
// from, so the faces it sees are lit; the model is turned to show its front three-quarters.
const Vec3 kToCamera = glm::normalize(Vec3(-0.45f, 0.62f, -0.64f));
constexpr float kTurnDegrees = 38;  // the model's front, away from straight at the camera

// The soft outline: a dark band around the silhouette, fading out over kHaloPixels.
constexpr float kHaloPixels = 4.5f;
constexpr float kHaloSolidPixels = 1.5f;
constexpr float kHaloAlpha = 0.85f;
constexpr float kHaloColor[3] = {0.09f, 0.12f, 0.17f};

// Half extents of a unit shape along its own axes (see PrimitiveMesh).
Vec3 HalfExtents(engine::PrimitiveShape shape) {
  switch (shape) {
    case engine::PrimitiveShape::Capsule:
      return Vec3(0.5f, 1.0f, 0.5f);
    case engine::PrimitiveShape::Plane:
      return Vec3(0.5f, 0.0f, 0.5f);
    default:
      return Vec3(0.5f);
  }
}

struct Bounds {
  Vec3 min{FLT_MAX};
  Vec3 max{-FLT_MAX};
  std::vector<Vec3> corners;  // of every visible mesh's box, world units

  bool Empty() const { return corners.empty(); }
  Vec3 Center() const { return 0.5f * (min + max); }
  float Radius() const { return 0.5f * glm::length(max - min); }
};

Bounds VisibleMeshBounds(const engine::Scene& stage) {
  Bounds b;
  for (const engine::MeshRenderer* mesh : stage.FindComponents<engine::MeshRenderer>()) {
    if (!mesh->IsVisible() || !(mesh->color.a > 0)) continue;
    const Mat4& model = mesh->GetTransform().LocalToWorld();
    const Vec3 h = HalfExtents(mesh->shape);
    for (int i = 0; i < 8; ++i) {
      const Vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
      const Vec3 p(model * Vec4(local, 1));
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
      b.min = glm::min(b.min, p);
      b.max = glm::max(b.max, p);
      b.corners.push_back(p);
    }
  }
  return b;
}

engine::CameraPose PoseAt(const Vec3& center, float distance) {
  engine::CameraPose pose;
  pose.position = center + kToCamera * distance;
  pose.rotation = engine::LookRotation(-kToCamera);
  pose.fieldOfView = kFieldOfView;
  return pose;
}

CameraView ViewAt(const Vec3& center, float distance, float radius) {
  const float nearClip = std::max(distance - 1.5f * radius, 0.05f * distance);
  return CameraView(PoseAt(center, distance), nearClip, distance + 2 * radius + 1,
                    Viewport{static_cast<float>(kDrawPixels), static_cast<float>(kDrawPixels)});
}

// The largest distance of a corner from the picture's centre, as a share of half the picture.
float ProjectedExtent(const CameraView& view, const Bounds& b) {
  const float half = 0.5f * kDrawPixels;
  float extent = 0;
  for (const Vec3& c : b.corners) {
    const auto s = view.WorldToScreen(c);
    if (!s) return FLT_MAX;  // behind the camera: move back
    extent = std::max({extent, std::abs(s->pixels.x - half) / half, std::abs(s->pixels.y - half) / half});
  }
  return extent;
}

}  // namespace

IconAtlas::~IconAtlas() {
  Release();
}

void IconAtlas::Release() {
  if (texture_ != 0) glDeleteTextures(1, &texture_);
  texture_ = 0;
  cells_.clear();
  cellCount_ = 0;
  pixels_.clear();
  width_ = 0;
  height_ = 0;
}

const IconAtlas::Cell* IconAtlas::Find(std::string_view spriteId) const {
  if (cells_.empty() || spriteId.empty()) return nullptr;
  const auto it = cells_.find(std::string(spriteId));
  return it == cells_.end() ? nullptr : &it->second;
}

std::vector<uint8_t> IconAtlas::DrawModel(const engine::Template& model, SceneRenderer& renderer) {
  // A stage of its own: the model's components wake there and go with it, and the game's scene is not
  // touched. The stage never runs a frame.
  engine::Scene stage;
  const Vec3 front = glm::normalize(Vec3(kToCamera.x, 0, kToCamera.z));
  const float turn = glm::radians(kTurnDegrees);
  const Vec3 facing(front.x * std::cos(turn) - front.z * std::sin(turn), 0,
                    front.x * std::sin(turn) + front.z * std::cos(turn));
  engine::SceneObject* root = engine::Instantiate(stage, model, Vec3(0), engine::LookRotation(facing));
  if (!root) return {};
  root->SetActive(true);  // a model kept hidden until the game reveals it (a worker) is drawn as revealed
  const Bounds bounds = VisibleMeshBounds(stage);
  if (bounds.Empty()) return {};

  // Frame the model's box: start where its bounding sphere fits, then move in or out until the
  // box's corners span kFill of the picture (the picture's size goes as one over the distance).
  const Vec3 center = bounds.Center();
  const float radius = std::max(bounds.Radius(), 1e-3f);
  float distance = radius / std::sin(glm::radians(kFieldOfView / 2));
  for (int pass = 0; pass < 4; ++pass) {
    const float extent = ProjectedExtent(ViewAt(center, distance, radius), bounds);
    if (!(extent > 0)) break;
    distance = std::max(distance * std::min(extent, 4.0f) / kFill, 1.2f * radius);
  }
  const CameraView view = ViewAt(center, distance, radius);

  SceneGatherer gatherer;
  gatherer.SetMotion(false);  // an icon is the model at rest
  DrawList list;
  gatherer.Gather(stage, view, list);
  list.shadows.clear();  // an icon floats: no blob on a ground it does not have
  renderer.Draw(list, view, kDrawPixels, kDrawPixels, kClear);

  std::vector<uint8_t> rgba(static_cast<size_t>(kDrawPixels) * kDrawPixels * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kDrawPixels, kDrawPixels, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's rows come bottom first; the atlas keeps them top first, alpha and all.
  std::vector<uint8_t> topDown(rgba.size());
  const size_t row = static_cast<size_t>(kDrawPixels) * 4;
  for (size_t y = 0; y < static_cast<size_t>(kDrawPixels); ++y) {
    std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>((kDrawPixels - 1 - y) * row), row,
                topDown.begin() + static_cast<std::ptrdiff_t>(y * row));
  }
  return topDown;
}

std::vector<uint8_t> IconAtlas::FinishCell(const std::vector<uint8_t>& doubleSize) {
  constexpr int n = kCellPixels;
  std::vector<float> colour(static_cast<size_t>(n) * n * 3, 0.0f);
  std::vector<float> alpha(static_cast<size_t>(n) * n, 0.0f);
  if (doubleSize.size() == static_cast<size_t>(kDrawPixels) * kDrawPixels * 4) {
    // 2 x 2 averages, weighted by coverage so that the model's edge does not darken.
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        float sum[3] = {0, 0, 0};
        float a = 0;
        for (int k = 0; k < 4; ++k) {
          const size_t at = ((static_cast<size_t>(2 * y + k / 2)) * kDrawPixels + 2 * x + k % 2) * 4;
          const float w = doubleSize[at + 3] / 255.0f;
          for (int c = 0; c < 3; ++c) sum[c] += w * doubleSize[at + c] / 255.0f;
          a += w;
        }
        const size_t i = static_cast<size_t>(y) * n + x;
        alpha[i] = a / 4;
        for (int c = 0; c < 3; ++c) colour[i * 3 + c] = a > 0 ? sum[c] / a : 0;
      }
    }
  }

  // The halo: the strongest coverage nearby, weakened with the distance to it.
  const int reach = static_cast<int>(std::ceil(kHaloPixels));
  std::vector<uint8_t> out(static_cast<size_t>(n) * n * 4, 0);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      float halo = 0;
      for (int dy = -reach; dy <= reach; ++dy) {
        const int yy = y + dy;
        if (yy < 0 || yy >= n) continue;
        for (int dx = -reach; dx <= reach; ++dx) {
          const int xx = x + dx;
          if (xx < 0 || xx >= n) continue;
          const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
          const float w = std::clamp((kHaloPixels - d) / (kHaloPixels - kHaloSolidPixels), 0.0f, 1.0f);
          halo = std::max(halo, w * alpha[static_cast<size_t>(yy) * n + xx]);
        }
      }
      const size_t i = static_cast<size_t>(y) * n + x;
      const float a = alpha[i];
      const float h = halo * kHaloAlpha * (1 - a);
      const float total = a + h;
      uint8_t* p = out.data() + i * 4;
      for (int c = 0; c < 3; ++c) {
        const float v = total > 0 ? (colour[i * 3 + c] * a + kHaloColor[c] * h) / total : 0;
        p[c] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
      }
      p[3] = static_cast<uint8_t>(std::lround(std::clamp(total, 0.0f, 1.0f) * 255));
    }
  }
  return out;
}

bool IconAtlas::Build(const std::vector<IconModel>& models, SceneRenderer& renderer, std::string& error) {
  Release();
  error.clear();

  // One offscreen target at the drawing size, reused for every model.
  GLint previousFramebuffer = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
  GLuint framebuffer = 0;
  GLuint colour = 0;
  GLuint depth = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glGenTextures(1, &colour);
  glBindTexture(GL_TEXTURE_2D, colour);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kDrawPixels, kDrawPixels, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kDrawPixels, kDrawPixels);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

  std::vector<std::vector<uint8_t>> pictures;
  std::unordered_map<const engine::Template*, int> drawn;  // template -> cell index, -1 for none
  std::unordered_map<std::string, int> cellOf;
  if (complete) {
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    for (const IconModel& m : models) {
      if (m.spriteId.empty() || !m.model || cellOf.count(m.spriteId)) continue;
      auto it = drawn.find(m.model);
      if (it == drawn.end()) {
        std::vector<uint8_t> picture = DrawModel(*m.model, renderer);
        int index = -1;
        if (picture.empty()) {
          error += (error.empty() ? "" : "; ") + m.model->Path() + " shows no mesh";
        } else {
          index = static_cast<int>(pictures.size());
          pictures.push_back(FinishCell(picture));
        }
        it = drawn.emplace(m.model, index).first;
      }
      if (it->second >= 0) cellOf.emplace(m.spriteId, it->second);
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
  glReadBuffer(previousFramebuffer == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
  glDeleteRenderbuffers(1, &depth);
  glDeleteTextures(1, &colour);
  glDeleteFramebuffers(1, &framebuffer);
  if (!complete) {
    error = "the icons cannot be drawn: GL gives no offscreen target";
    return false;
  }
  if (pictures.empty()) return true;

  // Cells row by row, kColumns to a row; unused cells of the last row stay clear.
  const int rows = static_cast<int>((pictures.size() + kColumns - 1) / kColumns);
  width_ = kColumns * kCellPixels;
  height_ = rows * kCellPixels;
  pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const int column = static_cast<int>(i) % kColumns;
    const int row = static_cast<int>(i) / kColumns;
    for (int y = 0; y < kCellPixels; ++y) {
      const auto from = pictures[i].begin() + static_cast<std::ptrdiff_t>(y) * kCellPixels * 4;
      const size_t to = ((static_cast<size_t>(row) * kCellPixels + y) * width_ + column * kCellPixels) * 4;
      std::copy(from, from + kCellPixels * 4, pixels_.begin() + static_cast<std::ptrdiff_t>(to));
    }
  }
  for (const auto& [id, index] : cellOf) {
    Cell c;
    c.index = index;
    const float column = static_cast<float>(index % kColumns);
    const int rowIndex = index / kColumns;
    const float row = static_cast<float>(rowIndex);
    c.uvMin = Vec2(column * kCellPixels / width_, row * kCellPixels / height_);
    c.uvMax = Vec2((column + 1) * kCellPixels / width_, (row + 1) * kCellPixels / height_);
    cells_.emplace(id, c);
  }
  cellCount_ = pictures.size();

  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}

}  // namespace render
