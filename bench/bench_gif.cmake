find_package(GIF REQUIRED)
parkade_bench(bench_gif SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_gif.cpp LIBS platform_media GIF::GIF)
