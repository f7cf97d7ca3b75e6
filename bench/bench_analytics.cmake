parkade_bench(bench_analytics SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_analytics.cpp LIBS platform_analytics platform_prefs)
