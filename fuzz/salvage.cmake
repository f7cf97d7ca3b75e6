# The stored-settings salvage reader (platform/prefs/salvage) on arbitrary bytes.
parkade_fuzz(fuzz_salvage SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_salvage.cpp ${PARKADE_ROOT}/platform/prefs/salvage.cpp)
target_include_directories(fuzz_salvage PRIVATE ${PARKADE_ROOT})
