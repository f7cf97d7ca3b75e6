# The stepped GIF decoder on arbitrary bytes. Its sources are compiled into
# the target so the fuzzer's coverage instrumentation sees them (giflib
# itself is the system library).
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(GIF REQUIRED)
parkade_fuzz(fuzz_gif SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_gif.cpp
  ${PARKADE_ROOT}/platform/media/gif.cpp ${PARKADE_ROOT}/platform/media/texture.cpp
  ${PARKADE_ROOT}/platform/media/codec.cpp
  LIBS platform_engine PNG::PNG JPEG::JPEG GIF::GIF)
target_include_directories(fuzz_gif PRIVATE ${PARKADE_ROOT})
