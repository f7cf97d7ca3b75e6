# The configuration parser on arbitrary text, as each of the three kinds. In a
# fuzz build every library is instrumented, adsdk included.
parkade_fuzz(fuzz_parser SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_parser.cpp LIBS adsdk)
