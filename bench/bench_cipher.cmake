find_path(MCRYPT_INCLUDE_DIR mcrypt.h)
find_library(MCRYPT_LIBRARY mcrypt)
parkade_bench(bench_cipher SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_cipher.cpp LIBS adsdk ${MCRYPT_LIBRARY})
target_include_directories(bench_cipher PRIVATE ${MCRYPT_INCLUDE_DIR})
