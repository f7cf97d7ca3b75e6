parkade_bench(bench_level SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_level.cpp LIBS app_scenes)
