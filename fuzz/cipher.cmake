# StringCipher::Decrypt on arbitrary text.
parkade_fuzz(fuzz_cipher SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_cipher.cpp LIBS adsdk)
