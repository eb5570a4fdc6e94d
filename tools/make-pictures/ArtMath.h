#pragma once
// Small maths for the procedural pictures: colours as floats on the 0..255 scale, vectors,
// soft steps, a hash-based grain and the one light that every picture shares.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace art {

struct Rgbf {
  float r = 0, g = 0, b = 0;
  friend Rgbf operator+(Rgbf a, Rgbf b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
  friend Rgbf operator-(Rgbf a, Rgbf b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
  friend Rgbf operator*(Rgbf a, float k) { return {a.r * k, a.g * k, a.b * k}; }
  friend Rgbf operator*(Rgbf a, Rgbf b) {
    return {a.r * b.r / 255.0f, a.g * b.g / 255.0f, a.b * b.b / 255.0f};
  }
  Rgbf& operator+=(Rgbf o) {
    r += o.r;
    g += o.g;
    b += o.b;
    return *this;
  }
};

// A colour with coverage; colour is straight (not premultiplied).
struct Rgbaf {
  Rgbf c;
  float a = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Normalize(Vec3 v) {
  const float n = std::sqrt(Dot(v, v));
  return {v.x / n, v.y / n, v.z / n};
}

inline float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
inline float SmoothStep(float e0, float e1, float x) {
  const float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0f - 2.0f * t);
}
inline Rgbf Mix(Rgbf a, Rgbf b, float t) { return a + (b - a) * t; }
inline float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// Signed distance to a rounded rectangle centred at (cx, cy) with half sizes (hx, hy).
inline float RoundRectDistance(float x, float y, float cx, float cy, float hx, float hy,
                               float radius) {
  const float qx = std::fabs(x - cx) - (hx - radius);
  const float qy = std::fabs(y - cy) - (hy - radius);
  const float outside = Length(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Integer hash of a pixel and a seed, turned into grain in [-1, 1).
inline std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}
inline float Grain(int x, int y, std::uint32_t seed) {
  return static_cast<float>(
             Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed) >> 8) /
             8388608.0f -
         1.0f;
}

// The one light of every picture: from the top left, above the surface.
inline Vec3 LightDirection() { return Normalize({-0.55f, -0.65f, 1.0f}); }

struct Material {
  float ambient = 0.45f;
  float diffuse = 0.75f;
  float specular = 0.0f;
  float shininess = 16.0f;
};

// Shades base with the shared light for a surface normal; a flat surface gives about base.
inline Rgbf Shade(Rgbf base, Vec3 normal, const Material& m) {
  const Vec3 l = LightDirection();
  const float flat = l.z;
  const float d = std::max(0.0f, Dot(normal, l));
  const float k = (m.ambient + m.diffuse * d) / (m.ambient + m.diffuse * flat);
  const Vec3 h = Normalize({l.x, l.y, l.z + 1.0f});
  const float s = m.specular * std::pow(std::max(0.0f, Dot(normal, h)), m.shininess);
  return base * k + Rgbf{255, 255, 255} * s;
}

// The normal of a height field h(x, y) by central differences.
template <class HeightField>
Vec3 NormalOf(const HeightField& h, float x, float y, float step = 0.05f) {
  const float dx = (h(x + step, y) - h(x - step, y)) / (2 * step);
  const float dy = (h(x, y + step) - h(x, y - step)) / (2 * step);
  return Normalize({-dx, -dy, 1.0f});
}

// Averages f(x, y) -> Rgbaf over n by n points of the pixel whose top-left corner is (px, py);
// colours are weighted by coverage.
template <class Scene>
Rgbaf Supersample(const Scene& f, int px, int py, int n = 6) {
  Rgbf sum;
  float cover = 0;
  for (int sy = 0; sy < n; ++sy) {
    for (int sx = 0; sx < n; ++sx) {
      const Rgbaf s = f(px + (sx + 0.5f) / n, py + (sy + 0.5f) / n);
      sum += s.c * s.a;
      cover += s.a;
    }
  }
  const float total = static_cast<float>(n * n);
  if (cover <= 0) return {{}, 0};
  return {sum * (1.0f / cover), cover / total};
}

}  // namespace art
