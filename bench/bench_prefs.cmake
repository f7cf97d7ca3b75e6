pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
parkade_bench(bench_prefs SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_prefs.cpp LIBS platform_prefs PkgConfig::SQLITE3)
