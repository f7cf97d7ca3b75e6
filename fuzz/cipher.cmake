# StringCipher::Decrypt on arbitrary text. The cipher sources are compiled
# into the target so the fuzzer's coverage instrumentation sees them.
find_package(OpenSSL REQUIRED)
parkade_fuzz(fuzz_cipher SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_cipher.cpp
  ${PARKADE_ROOT}/adsdk/StringCipher.cpp ${PARKADE_ROOT}/adsdk/Rijndael.cpp
  LIBS OpenSSL::Crypto)
target_include_directories(fuzz_cipher PRIVATE ${PARKADE_ROOT})
