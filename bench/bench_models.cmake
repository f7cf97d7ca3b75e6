parkade_bench(bench_models SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_models.cpp LIBS platform_render)
