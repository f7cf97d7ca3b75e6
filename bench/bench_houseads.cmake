parkade_bench(bench_houseads SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_houseads.cpp LIBS houseads platform_net)
