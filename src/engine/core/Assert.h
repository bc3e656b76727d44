#pragma once

// KEEPER_ASSERT(cond, message): an invariant of the engine that only a programming fault breaks
// (releasing a dead handle, an unbalanced build, a frame started inside a frame). While checks are on
// (KEEPER_ASSERTS=1: Debug and sanitizer builds, and any build configured with the CMake option
// KEEPER_ASSERTS, on by default) a false condition prints "file:line: ..." with the condition and
// `message` to stderr and aborts. While they are off the condition is not evaluated. Faults the engine
// defines as harmless (destroying an object that is already gone) are not asserted.
#ifndef KEEPER_ASSERTS
#define KEEPER_ASSERTS 0
#endif

namespace engine::detail {
[[noreturn]] void AssertFailed(const char* file, int line, const char* condition, const char* message);
}  // namespace engine::detail

#if KEEPER_ASSERTS
#define KEEPER_ASSERT(cond, message) \
  ((cond) ? static_cast<void>(0) : ::engine::detail::AssertFailed(__FILE__, __LINE__, #cond, message))
#else
#define KEEPER_ASSERT(cond, message) static_cast<void>(sizeof(!(cond)))
#endif
