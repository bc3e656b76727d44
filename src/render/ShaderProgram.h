#pragma once

#include <string>
#include <string_view>

namespace render {

// A linked GL program. Built once at start-up: a shader that does not compile or link is reported with
// the program's name, the stage and the driver's log, and the game does not start half-drawn.
// Needs the GL context current for its whole life.
class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // False, with `error` set ("shader 'mesh', vertex stage: <log>"), when it fails.
  bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource, std::string& error);

  void Use() const;
  unsigned int Id() const { return program_; }
  // -1 when the program has no such active uniform (GL ignores writes to -1).
  int Uniform(const char* name) const;

 private:
  unsigned int program_ = 0;
};

}  // namespace render
