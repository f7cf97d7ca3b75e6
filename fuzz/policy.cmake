# The ad simulation's fill policy reader on arbitrary text.
parkade_fuzz(fuzz_policy SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_policy.cpp ${PARKADE_ROOT}/platform/ads/policy.cpp
  LIBS platform_engine)
