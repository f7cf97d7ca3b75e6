parkade_bench(bench_mediation SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_mediation.cpp LIBS mediation)
