/*
 * Turns the finished back buffer into a PNG. Capture reads the pixels and passes them to
 * FromBottomUpRows, which flips the rows, makes them opaque and fixes the buffer at width * height
 * * 4 bytes. WritePng relies on that size when it encodes the picture.
 */
#include "render/Screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace render {

Screenshot Screenshot::Capture(int width, int height) {
  std::vector<uint8_t> rgba(static_cast<size_t>(std::max(width, 0)) *
                            static_cast<size_t>(std::max(height, 0)) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return FromBottomUpRows(width, height, std::move(rgba));
}

Screenshot Screenshot::FromBottomUpRows(int width, int height, std::vector<uint8_t> rgba) {
  Screenshot s;
  s.width_ = std::max(width, 0);
  s.height_ = std::max(height, 0);
  const size_t row = static_cast<size_t>(s.width_) * 4;
  // A buffer of another size is cut or filled with zeros, so the row swaps below stay in range.
  if (rgba.size() != row * static_cast<size_t>(s.height_))
    rgba.resize(row * static_cast<size_t>(s.height_), 0);
  // bottom is one past its row: with height 3, rows 0 and 2 swap, then 1 + 1 < 2 fails and the
  // middle row stays.
  for (size_t top = 0, bottom = static_cast<size_t>(s.height_); top + 1 < bottom; ++top, --bottom) {
    std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(top * row),
                     rgba.begin() + static_cast<std::ptrdiff_t>((top + 1) * row),
                     rgba.begin() + static_cast<std::ptrdiff_t>((bottom - 1) * row));
  }
  // The framebuffer's alpha is whatever blending left; a screenshot is opaque.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  s.pixels_ = std::move(rgba);
  return s;
}

bool Screenshot::WritePng(const std::string& path, std::string& error) const {
  if (width_ <= 0 || height_ <= 0) {
    error = "no picture to write to " + path;
    return false;
  }
  // Cleared first, so an error left by an earlier call is not blamed on this write.
  errno = 0;
  if (stbi_write_png(path.c_str(), width_, height_, 4, pixels_.data(), width_ * 4) == 0) {
    error =
        "cannot write the screenshot " + path + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
    return false;
  }
  return true;
}

}  // namespace render
