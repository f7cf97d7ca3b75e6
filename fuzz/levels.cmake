# The level reader (game/LevelData) on arbitrary text.
parkade_fuzz(fuzz_levels SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_levels.cpp ${PARKADE_ROOT}/game/LevelData.cpp
  LIBS platform_engine)
