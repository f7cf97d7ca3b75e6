if(TARGET app_scenes)
  parkade_bench(bench_level_window SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_level_window.cpp LIBS app_scenes)
endif()
