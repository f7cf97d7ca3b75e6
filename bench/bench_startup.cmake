parkade_bench(bench_startup SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_startup.cpp
  ${PARKADE_ROOT}/app/startup_scenes.cpp ${PARKADE_ROOT}/app/options.cpp
  LIBS adsdk houseads menu)
