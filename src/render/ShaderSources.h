#pragma once

// GLSL 3.30 core sources of the scene pass. Attribute locations are fixed here and matched by
// SceneRenderer's vertex array set-up.
namespace render::shaders {

// Meshes: per vertex 0 position, 1 normal, 2 smooth normal; per instance 3-6 model matrix, 7-9 normal
// matrix, 10 colour, 11 outline width (pixels). uOutline switches to the outline shell: the vertex is
// pushed out along its smooth normal by the width in screen pixels, and the colour is flat.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aSmoothNormal;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormalMatrix;
layout(location = 10) in vec4 iColor;
layout(location = 11) in float iOutlineWidth;
uniform mat4 uViewProjection;
uniform vec2 uViewport;
uniform int uOutline;
uniform vec3 uToLight;
uniform vec3 uCameraPosition;
out vec3 vFromCamera;
out vec4 vColor;
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  vec4 clip = uViewProjection * world;
  if (uOutline == 1) {
    vec3 n = iNormalMatrix * aSmoothNormal;
    vec2 dir = (uViewProjection * vec4(n, 0.0)).xy;
    float len = length(dir);
    if (len > 1e-6) clip.xy += dir / len * iOutlineWidth * 2.0 / uViewport * clip.w;
    vColor = iColor;
  } else {
    // Lit per vertex: the shapes are flat-faced or finely divided, and software GL pays per pixel.
    vec3 n = normalize(iNormalMatrix * aNormal);
    float diffuse = max(dot(n, uToLight), 0.0);
    float hemisphere = 0.5 + 0.5 * n.y;
    vec3 ambient = mix(vec3(0.26, 0.24, 0.23), vec3(0.46, 0.48, 0.54), hemisphere);
    vColor = vec4(iColor.rgb * (ambient + vec3(1.0, 0.97, 0.9) * 0.62 * diffuse), iColor.a);
  }
  gl_Position = clip;
  vFromCamera = world.xyz - uCameraPosition;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vFromCamera;
in vec4 vColor;
uniform int uOutline;
uniform vec3 uSkyColor;
uniform vec2 uFog;
out vec4 oColor;
void main() {
  if (uOutline == 1) {
    oColor = vColor;
    return;
  }
  float fog = clamp((length(vFromCamera) - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
  oColor = vec4(mix(vColor.rgb, uSkyColor, fog * 0.85), vColor.a);
}
)";

// Flat quads (sprites, particles, blob shadows): per vertex 0 corner in [-1, 1]^2; per instance 1 centre,
// 2 x half axis, 3 y half axis, 4 colour, 5 shape (QuadShape).
inline constexpr const char* kQuadVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 iCenter;
layout(location = 2) in vec3 iAxisX;
layout(location = 3) in vec3 iAxisY;
layout(location = 4) in vec4 iColor;
layout(location = 5) in int iShape;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
flat out int vShape;
void main() {
  vec3 p = iCenter + aCorner.x * iAxisX + aCorner.y * iAxisY;
  gl_Position = uViewProjection * vec4(p, 1.0);
  vUv = aCorner;
  vColor = iColor;
  vShape = iShape;
}
)";

inline constexpr const char* kQuadFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
flat in int vShape;
out vec4 oColor;
void main() {
  float r = length(vUv);
  float edge = max(fwidth(r), 1e-4);
  float a = vColor.a;
  if (vShape == 1) {
    a *= clamp((1.0 - r) / edge, 0.0, 1.0);
  } else if (vShape == 2) {
    a *= clamp((1.0 - r) / edge, 0.0, 1.0) * clamp((r - 0.78) / edge, 0.0, 1.0);
  } else if (vShape == 3) {
    a *= 1.0 - smoothstep(0.3, 1.0, r);
  }
  if (a <= 0.003) discard;
  oColor = vec4(vColor.rgb, a);
}
)";

// Line ribbons: 0 position (world), 1 colour; unlit.
inline constexpr const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
  vColor = aColor;
}
)";

inline constexpr const char* kLineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

}  // namespace render::shaders
