// screenshot_check IMAGE REGION...: loose checks of a screenshot at known places.
//   REGION  name:x0,y0,x1,y1:#RRGGBB:tolerance:share
//           x0..x1 and y0..y1 are fractions of the picture's width and height (top left 0,0); the region
//           passes when at least `share` (0..1) of its pixels are within `tolerance` (distance in RGB,
//           0..441) of the colour.
//   REGION  name:x0,y0,x1,y1:~spread
//           passes when the region is not one flat colour: the standard deviation of its pixels'
//           colours (RGB distance from their mean, 0..441) is at least `spread` (a picture, not a
//           blank disc).
// Prints one line per region with what it found; exits 0 when every region passes, 1 when one fails,
// 2 for a bad command line or an unreadable picture.

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Region {
  std::string name;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int r = 0, g = 0, b = 0;
  double tolerance = 0;
  double share = 0;
  bool spreadCheck = false;  // the ~spread form
  double spread = 0;
};

bool ParseRegion(const std::string& text, Region& out) {
  char name[64] = {};
  unsigned colour = 0;
  int used = 0;
  int n = std::sscanf(text.c_str(), "%63[^:]:%lf,%lf,%lf,%lf:#%6x:%lf:%lf%n", name, &out.x0, &out.y0, &out.x1,
                      &out.y1, &colour, &out.tolerance, &out.share, &used);
  if (n != 8 || used != static_cast<int>(text.size())) {
    used = 0;
    n = std::sscanf(text.c_str(), "%63[^:]:%lf,%lf,%lf,%lf:~%lf%n", name, &out.x0, &out.y0, &out.x1, &out.y1,
                    &out.spread, &used);
    if (n != 6 || used != static_cast<int>(text.size()) || !(out.spread >= 0)) return false;
    out.spreadCheck = true;
  }
  if (!(out.x0 >= 0 && out.x0 < out.x1 && out.x1 <= 1 && out.y0 >= 0 && out.y0 < out.y1 && out.y1 <= 1))
    return false;
  out.name = name;
  out.r = static_cast<int>((colour >> 16) & 0xFF);
  out.g = static_cast<int>((colour >> 8) & 0xFF);
  out.b = static_cast<int>(colour & 0xFF);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: screenshot_check IMAGE name:x0,y0,x1,y1:#RRGGBB:tolerance:share|~spread ...\n");
    return 2;
  }
  int w = 0;
  int h = 0;
  int channels = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> pixels(stbi_load(argv[1], &w, &h, &channels, 3),
                                                         stbi_image_free);
  if (!pixels) {
    std::fprintf(stderr, "screenshot_check: cannot read %s: %s\n", argv[1], stbi_failure_reason());
    return 2;
  }
  std::printf("screenshot_check: %s is %dx%d\n", argv[1], w, h);
  bool allPass = true;
  for (int i = 2; i < argc; ++i) {
    Region r;
    if (!ParseRegion(argv[i], r)) {
      std::fprintf(stderr,
                   "screenshot_check: argument %d is not name:x0,y0,x1,y1:#RRGGBB:tolerance:share or "
                   "name:x0,y0,x1,y1:~spread: %s\n",
                   i, argv[i]);
      return 2;
    }
    const int px0 = static_cast<int>(r.x0 * w);
    const int px1 = std::max(px0 + 1, static_cast<int>(r.x1 * w));
    const int py0 = static_cast<int>(r.y0 * h);
    const int py1 = std::max(py0 + 1, static_cast<int>(r.y1 * h));
    long matching = 0;
    long total = 0;
    double sum[3] = {0, 0, 0};
    double sumSquares = 0;
    for (int y = py0; y < py1 && y < h; ++y) {
      for (int x = px0; x < px1 && x < w; ++x) {
        const unsigned char* p = pixels.get() + (static_cast<size_t>(y) * w + x) * 3;
        const double dr = p[0] - r.r;
        const double dg = p[1] - r.g;
        const double db = p[2] - r.b;
        if (std::sqrt(dr * dr + dg * dg + db * db) <= r.tolerance) ++matching;
        for (int c = 0; c < 3; ++c) sum[c] += p[c];
        sumSquares += static_cast<double>(p[0]) * p[0] + static_cast<double>(p[1]) * p[1] +
                      static_cast<double>(p[2]) * p[2];
        ++total;
      }
    }
    const double count = static_cast<double>(std::max(total, 1L));
    if (r.spreadCheck) {
      // Variance about the mean colour: E|p|^2 - |E p|^2.
      double meanSquared = 0;
      for (const double c : sum) meanSquared += (c / count) * (c / count);
      const double spread = std::sqrt(std::max(0.0, sumSquares / count - meanSquared));
      const bool pass = spread >= r.spread;
      allPass = allPass && pass;
      std::printf("%s %s: colours of (%d,%d)-(%d,%d) spread %.1f (needs %.1f); mean #%02x%02x%02x\n",
                  pass ? "ok  " : "FAIL", r.name.c_str(), px0, py0, px1, py1, spread, r.spread,
                  static_cast<int>(sum[0] / count), static_cast<int>(sum[1] / count),
                  static_cast<int>(sum[2] / count));
      continue;
    }
    const double share = total > 0 ? static_cast<double>(matching) / static_cast<double>(total) : 0;
    const bool pass = share >= r.share;
    allPass = allPass && pass;
    std::printf(
        "%s %s: %.0f%% of pixels (%d,%d)-(%d,%d) within %.0f of #%02x%02x%02x (needs %.0f%%); mean "
        "#%02x%02x%02x\n",
        pass ? "ok  " : "FAIL", r.name.c_str(), share * 100, px0, py0, px1, py1, r.tolerance, r.r, r.g, r.b,
        r.share * 100, static_cast<int>(sum[0] / std::max(total, 1L)),
        static_cast<int>(sum[1] / std::max(total, 1L)), static_cast<int>(sum[2] / std::max(total, 1L)));
  }
  return allPass ? 0 : 1;
}
