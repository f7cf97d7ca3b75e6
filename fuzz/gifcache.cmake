# The GIF cache's description reader on arbitrary text.
parkade_fuzz(fuzz_gifcache SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_gifcache.cpp
  ${PARKADE_ROOT}/houseads/GifCache.cpp LIBS platform_media platform_engine)
target_include_directories(fuzz_gifcache PRIVATE ${PARKADE_ROOT})
