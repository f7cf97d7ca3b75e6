// Picture decoding (PNG and JPEG, as the game's pictures and house ads come)
// on arbitrary bytes: it refuses with a reason or returns an image within
// the size limits whose pixel buffer matches its sides.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/media/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  media::DecodedImage img;
  std::string why;
  if (!media::DecodeImage(data, size, img, &why)) {
    if (why.empty()) std::abort();
    return 0;
  }
  if (img.width <= 0 || img.height <= 0 || size_t(img.width) * size_t(img.height) * 4 != img.rgba.size()) std::abort();
  return 0;
}
