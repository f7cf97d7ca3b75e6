// The glTF reader on arbitrary bytes (binary .glb or .gltf text): it must
// refuse or read, never crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  std::string error, warning;
  auto m = render::ReadModel(bytes, "fuzz", &error, &warning);
  if (m) {
    (void)m->bounds();
    (void)m->memoryBytes();
  }
  return 0;
}
