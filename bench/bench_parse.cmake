parkade_bench(bench_parse SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_parse.cpp LIBS adsdk)
