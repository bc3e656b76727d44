/*
 * Writes a recording to disk: mono float samples as a 16-bit PCM WAV, and the cues played as a
 * tab-separated text log. WriteWav emits the header field by field through Put16 and Put32, then
 * sends all samples in one block. Both writers replace an existing file and check the stream after
 * opening and again after closing.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iomanip>

#include "engine/core/Time.h"

namespace engine {

namespace {

// Shifts put the low byte first, as WAV requires, whatever the machine's own byte order.
void Put16(std::ofstream& out, uint16_t v) {
  const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
  out.write(b, 2);
}

void Put32(std::ofstream& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

bool WriteWav(const std::string& path, const std::vector<float>& samples, int sampleRate,
              std::string& error) {
  // The RIFF size, 36 + 2 bytes per sample, must fit 32 bits, which allows at most 2147483629
  // samples.
  if (samples.size() > (UINT32_MAX - 36) / 2) {
    error = "too much sound for one WAV file: " + path;
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  Put32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<uint32_t>(sampleRate));
  Put32(out, static_cast<uint32_t>(sampleRate) * 2);
  Put16(out, 2);
  Put16(out, 16);
  out.write("data", 4);
  Put32(out, dataBytes);
  std::vector<char> bytes(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    // NaN would pass through clamp and has no defined rounding, so non-finite samples become
    // silence. Full scale maps to 32767 and -32767; 0.5 gives 16384.
    const float x = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
    const auto v = static_cast<int16_t>(std::lround(x * 32767.0f));
    bytes[2 * i] = static_cast<char>(v & 0xff);
    bytes[2 * i + 1] = static_cast<char>((static_cast<uint16_t>(v) >> 8) & 0xff);
  }
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes buffered data, so a late write error shows in the check below.
  out.close();
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool WriteCueLog(const std::string& path, const std::vector<CueLogEntry>& cues, std::string& error) {
  std::ofstream out(path, std::ios::trunc);
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  out << "sample\ttime\tfixed_step\tcue\tstep\n" << std::fixed << std::setprecision(6);
  for (const CueLogEntry& c : cues) {
    // Whole ticks are divided, so a cue partway through a step logs that step's index.
    const int64_t fixedStep = Time::ToTicks(c.time) / Time::kFixedStepTicks;
    out << c.sample << '\t' << c.time << '\t' << fixedStep << '\t' << c.name << '\t' << c.step << '\n';
  }
  out.close();
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace engine
