# The glTF model reader on arbitrary bytes. The reader is compiled into the
# target so the fuzzer's coverage instrumentation sees it.
pkg_check_modules(FUZZ_TINYGLTF REQUIRED IMPORTED_TARGET tinygltf)
parkade_fuzz(fuzz_model SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_model.cpp
  ${PARKADE_ROOT}/platform/render/gltf_reader.cpp ${PARKADE_ROOT}/platform/render/model.cpp
  LIBS platform_render PkgConfig::FUZZ_TINYGLTF)
target_include_directories(fuzz_model PRIVATE ${PARKADE_ROOT})
