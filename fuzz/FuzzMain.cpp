// libFuzzer's entry for one target, chosen when this file is built (KEEPER_FUZZ_TARGET).
#include <cstddef>
#include <cstdint>

#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::Target target = fuzz::Find(KEEPER_FUZZ_TARGET);
  target(data, size);
  return 0;
}
