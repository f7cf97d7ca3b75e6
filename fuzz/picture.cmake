# PNG and JPEG decoding (platform/media/codec) on arbitrary bytes; libpng and
# libjpeg themselves are the system libraries.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
parkade_fuzz(fuzz_picture SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_picture.cpp ${PARKADE_ROOT}/platform/media/codec.cpp
  LIBS platform_engine PNG::PNG JPEG::JPEG Threads::Threads)
target_include_directories(fuzz_picture PRIVATE ${PARKADE_ROOT})
