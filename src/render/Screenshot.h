#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace render {

// The frame just drawn, read back from GL and written as a PNG (stb_image_write).
class Screenshot {
 public:
  // Reads the back buffer (`width` x `height` pixels) after drawing and before the swap. Needs the GL
  // context current.
  static Screenshot Capture(int width, int height);
  // Rows as GL gives them (bottom first) are stored top first, as image files want them.
  static Screenshot FromBottomUpRows(int width, int height, std::vector<uint8_t> rgba);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // RGBA, top row first.
  const std::vector<uint8_t>& Pixels() const { return pixels_; }

  // False, with the reason naming the file, when it cannot be written.
  bool WritePng(const std::string& path, std::string& error) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace render
