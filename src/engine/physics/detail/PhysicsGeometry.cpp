#include "engine/physics/detail/PhysicsGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics_detail {

namespace {

// Visits the twelve edges of the box of half extents h about the origin, as segments (e0, e1) along
// axis i, in a fixed order: axis x, y, z; for each, the four corners of the other two axes.
template <typename Visit>
void ForEachBoxEdge(const Vec3& h, Visit&& visit) {
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    const int k = (i + 2) % 3;
    for (int sj = -1; sj <= 1; sj += 2) {
      for (int sk = -1; sk <= 1; sk += 2) {
        Vec3 e0(0);
        e0[i] = -h[i];
        e0[j] = static_cast<float>(sj) * h[j];
        e0[k] = static_cast<float>(sk) * h[k];
        Vec3 e1 = e0;
        e1[i] = h[i];
        visit(e0, e1);
      }
    }
  }
}

constexpr float kEpsilon = 1e-7f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Surfaces closer than this count as touching (world units).
constexpr float kContactTolerance = 1e-4f;

float Clamp01(float x) {
  return x < 0 ? 0 : (x > 1 ? 1 : x);
}

Vec3 ToLocal(const WorldShape& box, const Vec3& p) {
  return glm::transpose(box.axes) * (p - box.center);
}
Vec3 ToWorld(const WorldShape& box, const Vec3& local) {
  return box.center + box.axes * local;
}

// Ray (local frame of a box with half extents h) against the box: entry distance and the entry axis
// (-1 when the ray starts inside). False when the ray misses within [0, maxT].
bool RaySlab(const Vec3& o, const Vec3& d, const Vec3& h, float maxT, float& tEnter, int& axis) {
  float tmin = -kInfinity;
  float tmax = kInfinity;
  axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < kEpsilon) {
      if (o[i] < -h[i] || o[i] > h[i]) return false;
      continue;
    }
    const float inv = 1.0f / d[i];
    float t1 = (-h[i] - o[i]) * inv;
    float t2 = (h[i] - o[i]) * inv;
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (tmax < 0 || tmin > maxT) return false;
  tEnter = std::max(tmin, 0.0f);
  if (tmin < 0) axis = -1;
  return true;
}

// First entry of a ray into a sphere; false when it misses within [0, maxT] or starts inside.
bool RaySphere(const Vec3& o, const Vec3& d, const Vec3& c, float r, float maxT, float& t) {
  const Vec3 m = o - c;
  const float b = glm::dot(m, d);
  const float cc = glm::dot(m, m) - r * r;
  if (cc <= 0) return false;
  if (b > 0) return false;
  const float disc = b * b - cc;
  if (disc < 0) return false;
  t = -b - std::sqrt(disc);
  return t >= 0 && t <= maxT;
}

// First entry of a ray into a capsule (segment ab grown by r): the union of the side of its
// cylinder and its two end spheres. False when it misses within [0, maxT] or starts inside.
bool RayCapsule(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, float r, float maxT, float& t) {
  float best = kInfinity;
  float ts = 0;
  if (RaySphere(o, d, a, r, maxT, ts)) best = ts;
  if (RaySphere(o, d, b, r, maxT, ts)) best = std::min(best, ts);
  const Vec3 ba = b - a;
  const Vec3 oa = o - a;
  const float baba = glm::dot(ba, ba);
  if (baba > kEpsilon) {
    const float bard = glm::dot(ba, d);
    const float baoa = glm::dot(ba, oa);
    const float rdoa = glm::dot(d, oa);
    const float oaoa = glm::dot(oa, oa);
    const float qa = baba - bard * bard;
    const float qb = baba * rdoa - baoa * bard;
    const float qc = baba * oaoa - baoa * baoa - r * r * baba;
    if (qa > kEpsilon && qc > 0) {
      const float h = qb * qb - qa * qc;
      if (h >= 0) {
        const float tc = (-qb - std::sqrt(h)) / qa;
        const float y = baoa + tc * bard;
        if (tc >= 0 && tc <= maxT && y > 0 && y < baba) best = std::min(best, tc);
      }
    }
  }
  if (best == kInfinity) return false;
  t = best;
  return true;
}

// Normal and contact point of a cast whose centre touches the capsule (segment ab, radius shapeRadius)
// grown by the cast's radius at `center`.
void FillCapsuleHit(const Vec3& center, const Vec3& a, const Vec3& b, float shapeRadius, CastHit& hit) {
  Vec3 q;
  SqDistPointSegment(center, a, b, q);
  Vec3 n = center - q;
  const float len = glm::length(n);
  n = len > kEpsilon ? n / len : Vec3(0, 1, 0);
  hit.normal = n;
  hit.point = q + n * shapeRadius;
}

bool SphereCastBox(const Vec3& origin, float r, const Vec3& dir, float maxDistance, const WorldShape& box,
                   CastHit& hit) {
  const Vec3 lo = ToLocal(box, origin);
  const Vec3 ld = glm::transpose(box.axes) * dir;
  const Vec3 h = box.halfExtents;
  float t = 0;
  int axis = -1;
  if (!RaySlab(lo, ld, h + Vec3(r), maxDistance, t, axis)) return false;
  const Vec3 p = lo + ld * t;
  int outside = 0;
  for (int i = 0; i < 3; ++i) outside += std::abs(p[i]) > h[i] + kContactTolerance ? 1 : 0;
  Vec3 localNormal(0);
  Vec3 localPoint(0);
  if (axis >= 0 && (r == 0 || outside <= 1)) {
    // A face of the rounded box: the entry point of the grown box lies on it.
    localNormal[axis] = ld[axis] > 0 ? -1.0f : 1.0f;
    localPoint = p - localNormal * r;
  } else {
    // An edge or corner region: the rounded box is the union of the box grown along one axis at a
    // time and the capsules around its twelve edges; the first entry is the nearest of theirs.
    float best = kInfinity;
    for (int i = 0; i < 3; ++i) {
      Vec3 grown = h;
      grown[i] += r;
      float ti = 0;
      int ai = -1;
      if (RaySlab(lo, ld, grown, maxDistance, ti, ai) && ai >= 0 && ti < best) {
        best = ti;
        localNormal = Vec3(0);
        localNormal[ai] = ld[ai] > 0 ? -1.0f : 1.0f;
        localPoint = lo + ld * ti - localNormal * r;
      }
    }
    ForEachBoxEdge(h, [&](const Vec3& e0, const Vec3& e1) {
      float te = 0;
      if (RayCapsule(lo, ld, e0, e1, r, maxDistance, te) && te < best) {
        best = te;
        CastHit local;
        FillCapsuleHit(lo + ld * te, e0, e1, 0, local);
        localNormal = local.normal;
        localPoint = local.point;
      }
    });
    if (best == kInfinity) return false;
    t = best;
  }
  hit.distance = t;
  hit.normal = box.axes * localNormal;
  hit.point = ToWorld(box, localPoint);
  return true;
}

}  // namespace

Bounds WorldShape::Aabb() const {
  switch (kind) {
    case ShapeKind::Sphere:
      return {center - Vec3(radius), center + Vec3(radius)};
    case ShapeKind::Capsule:
      return {glm::min(a, b) - Vec3(radius), glm::max(a, b) + Vec3(radius)};
    case ShapeKind::Box: {
      Vec3 extent(0);
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) extent[i] += std::abs(axes[j][i]) * halfExtents[j];
      }
      return {center - extent, center + extent};
    }
  }
  return {center, center};
}

void DecomposeAxes(const Mat4& world, glm::mat3& axes, Vec3& scale) {
  static const Vec3 kUnit[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
  for (int i = 0; i < 3; ++i) {
    const Vec3 column(world[i]);
    scale[i] = glm::length(column);
    axes[i] = scale[i] > kEpsilon ? column / scale[i] : kUnit[i];
  }
}

float SqDistPointSegment(const Vec3& p, const Vec3& a, const Vec3& b, Vec3& closest) {
  const Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > kEpsilon ? Clamp01(glm::dot(p - a, ab) / len2) : 0.0f;
  closest = a + ab * t;
  const Vec3 d = p - closest;
  return glm::dot(d, d);
}

float ClosestSegmentSegment(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2, Vec3& c1,
                            Vec3& c2) {
  const Vec3 d1 = q1 - p1;
  const Vec3 d2 = q2 - p2;
  const Vec3 r = p1 - p2;
  const float a = glm::dot(d1, d1);
  const float e = glm::dot(d2, d2);
  const float f = glm::dot(d2, r);
  float s = 0;
  float t = 0;
  if (a <= kEpsilon && e <= kEpsilon) {
    s = t = 0;
  } else if (a <= kEpsilon) {
    t = Clamp01(f / e);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= kEpsilon) {
      s = Clamp01(-c / a);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;
      s = denom > kEpsilon * a * e ? Clamp01((b * f - c * e) / denom) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = Clamp01(-c / a);
      } else if (t > 1) {
        t = 1;
        s = Clamp01((b - c) / a);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
  const Vec3 d = c1 - c2;
  return glm::dot(d, d);
}

Vec3 ClosestPointOnBox(const WorldShape& box, const Vec3& p) {
  const Vec3 local = glm::clamp(ToLocal(box, p), -box.halfExtents, box.halfExtents);
  return ToWorld(box, local);
}

float ClosestSegmentBox(const Vec3& a, const Vec3& b, const WorldShape& box, Vec3& onSegment, Vec3& onBox) {
  const Vec3 la = ToLocal(box, a);
  const Vec3 lb = ToLocal(box, b);
  const Vec3 h = box.halfExtents;
  const Vec3 d = lb - la;

  // Does the segment cross the box? Clip it against the three slabs.
  float t0 = 0;
  float t1 = 1;
  bool crosses = true;
  for (int i = 0; i < 3 && crosses; ++i) {
    if (std::abs(d[i]) < kEpsilon) {
      crosses = la[i] >= -h[i] && la[i] <= h[i];
      continue;
    }
    const float inv = 1.0f / d[i];
    float ta = (-h[i] - la[i]) * inv;
    float tb = (h[i] - la[i]) * inv;
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    crosses = t0 <= t1;
  }
  if (crosses) {
    onSegment = onBox = ToWorld(box, la + d * t0);
    return 0;
  }

  // Apart: the nearest pair involves an end of the segment or one of the box's twelve edges.
  float best = kInfinity;
  Vec3 bestSeg = la;
  Vec3 bestBox = la;
  for (const Vec3& end : {la, lb}) {
    const Vec3 q = glm::clamp(end, -h, h);
    const Vec3 v = end - q;
    const float d2 = glm::dot(v, v);
    if (d2 < best) {
      best = d2;
      bestSeg = end;
      bestBox = q;
    }
  }
  ForEachBoxEdge(h, [&](const Vec3& e0, const Vec3& e1) {
    Vec3 c1;
    Vec3 c2;
    const float d2 = ClosestSegmentSegment(la, lb, e0, e1, c1, c2);
    if (d2 < best) {
      best = d2;
      bestSeg = c1;
      bestBox = c2;
    }
  });
  onSegment = ToWorld(box, bestSeg);
  onBox = ToWorld(box, bestBox);
  return best;
}

bool BoxesOverlap(const WorldShape& x, const WorldShape& y) {
  constexpr float kParallel = 1e-6f;
  float R[3][3];
  float absR[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      R[i][j] = glm::dot(x.axes[i], y.axes[j]);
      absR[i][j] = std::abs(R[i][j]) + kParallel;
    }
  }
  const Vec3 tw = y.center - x.center;
  const float t[3] = {glm::dot(tw, x.axes[0]), glm::dot(tw, x.axes[1]), glm::dot(tw, x.axes[2])};
  const Vec3& ea = x.halfExtents;
  const Vec3& eb = y.halfExtents;
  for (int i = 0; i < 3; ++i) {
    const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (std::abs(t[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    if (std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + eb[j]) return false;
  }
  // The nine cross products of an axis of x with an axis of y.
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      const float dist = std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]);
      if (dist > ra + rb) return false;
    }
  }
  return true;
}

bool Overlap(const WorldShape& x, const WorldShape& y) {
  const bool xBox = x.kind == ShapeKind::Box;
  const bool yBox = y.kind == ShapeKind::Box;
  if (xBox && yBox) return BoxesOverlap(x, y);
  Vec3 c1;
  Vec3 c2;
  if (xBox) return ClosestSegmentBox(y.a, y.b, x, c1, c2) <= y.radius * y.radius;
  if (yBox) return ClosestSegmentBox(x.a, x.b, y, c1, c2) <= x.radius * x.radius;
  const float r = x.radius + y.radius;
  return ClosestSegmentSegment(x.a, x.b, y.a, y.b, c1, c2) <= r * r;
}

bool SphereOverlaps(const Vec3& c, float r, const WorldShape& s) {
  if (s.kind == ShapeKind::Box) {
    // In the box's frame, so that a centre inside is exactly at distance 0.
    const Vec3 local = ToLocal(s, c);
    const Vec3 d = local - glm::clamp(local, -s.halfExtents, s.halfExtents);
    return glm::dot(d, d) <= r * r;
  }
  Vec3 q;
  const float rr = r + s.radius;
  return SqDistPointSegment(c, s.a, s.b, q) <= rr * rr;
}

Vec3 ClosestPoint(const WorldShape& s, const Vec3& p) {
  if (s.kind == ShapeKind::Box) return ClosestPointOnBox(s, p);
  Vec3 q;
  const float d2 = SqDistPointSegment(p, s.a, s.b, q);
  if (d2 <= s.radius * s.radius) return p;
  return q + (p - q) * (s.radius / std::sqrt(d2));
}

bool PushOutSphere(const WorldShape& s, Vec3& c, float r) {
  if (s.kind != ShapeKind::Box) {
    Vec3 q;
    const float d2 = SqDistPointSegment(c, s.a, s.b, q);
    const float reach = s.radius + r;
    if (d2 >= reach * reach) return false;
    const float len = std::sqrt(d2);
    const Vec3 dir = len > kEpsilon ? (c - q) / len : Vec3(0, 1, 0);
    c = q + dir * reach;
    return true;
  }
  Vec3 local = ToLocal(s, c);
  const Vec3& h = s.halfExtents;
  const Vec3 q = glm::clamp(local, -h, h);
  const Vec3 d = local - q;
  const float len = glm::length(d);
  if (len > kEpsilon) {
    if (len >= r) return false;
    local = q + d * (r / len);
  } else {
    // The centre is inside: leave through the nearest face.
    int axis = 0;
    float least = kInfinity;
    for (int i = 0; i < 3; ++i) {
      const float depth = h[i] - std::abs(local[i]);
      if (depth < least) {
        least = depth;
        axis = i;
      }
    }
    local[axis] = (local[axis] < 0 ? -1.0f : 1.0f) * (h[axis] + r);
  }
  c = ToWorld(s, local);
  return true;
}

bool CapsuleSeparation(const Vec3& a, const Vec3& b, float r, const WorldShape& s, Separation& out) {
  Vec3 onCapsule;
  Vec3 onShape;
  float d2 = 0;
  float shapeRadius = 0;
  if (s.kind == ShapeKind::Box) {
    d2 = ClosestSegmentBox(a, b, s, onCapsule, onShape);
  } else {
    d2 = ClosestSegmentSegment(a, b, s.a, s.b, onCapsule, onShape);
    shapeRadius = s.radius;
  }
  if (d2 <= kEpsilon * kEpsilon) return false;
  const float len = std::sqrt(d2);
  out.normal = (onCapsule - onShape) / len;
  out.distance = len - r - shapeRadius;
  out.point = onShape + out.normal * shapeRadius;
  return true;
}

bool SphereCast(const Vec3& origin, float r, const Vec3& dir, float maxDistance, const WorldShape& s,
                CastHit& hit) {
  if (SphereOverlaps(origin, r, s)) return false;
  switch (s.kind) {
    case ShapeKind::Sphere: {
      float t = 0;
      if (!RaySphere(origin, dir, s.center, s.radius + r, maxDistance, t)) return false;
      const Vec3 n = glm::normalize(origin + dir * t - s.center);
      hit = {t, n, s.center + n * s.radius};
      return true;
    }
    case ShapeKind::Capsule: {
      float t = 0;
      if (!RayCapsule(origin, dir, s.a, s.b, s.radius + r, maxDistance, t)) return false;
      hit.distance = t;
      FillCapsuleHit(origin + dir * t, s.a, s.b, s.radius, hit);
      return true;
    }
    case ShapeKind::Box:
      return SphereCastBox(origin, r, dir, maxDistance, s, hit);
  }
  return false;
}

bool CapsuleCast(const Vec3& a, const Vec3& b, float r, const Vec3& dir, float maxDistance,
                 const WorldShape& s, CastHit& hit) {
  // Conservative advancement: the shape lies behind the plane through its nearest point, so the
  // capsule can travel distance / approach-rate before it can touch it.
  Separation sep;
  if (!CapsuleSeparation(a, b, r, s, sep)) return false;
  float t = 0;
  for (int iteration = 0; iteration < 32; ++iteration) {
    const float rate = -glm::dot(dir, sep.normal);
    if (sep.distance <= kContactTolerance) {
      if (t == 0 && rate <= kEpsilon) return false;  // touching, but moving away or along it
      break;
    }
    if (rate <= kEpsilon) return false;
    t += sep.distance / rate;
    if (t > maxDistance) return false;
    Separation next;
    if (!CapsuleSeparation(a + dir * t, b + dir * t, r, s, next)) break;
    sep = next;
  }
  hit.distance = t;
  hit.normal = sep.normal;
  hit.point = sep.point;
  return true;
}

}  // namespace engine::physics_detail
