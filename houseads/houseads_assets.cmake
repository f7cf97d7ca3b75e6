# The house-ad content the configuration server serves, made at build time
# from assets/houseads/house_ads.txt: gif/<package id>.gif and
# fullinster/<package id>.jpg in the server folder.
if(NOT PARKADE_TESTS_ONLY)
  add_executable(make_houseads_assets ${PARKADE_ROOT}/assets/houseads/make_houseads_assets.cpp)
  target_include_directories(make_houseads_assets PRIVATE ${PARKADE_ROOT})
  target_link_libraries(make_houseads_assets PRIVATE platform_media PkgConfig::STARTUP_SDL2)

  set(_ha_list ${PARKADE_ROOT}/assets/houseads/house_ads.txt)
  set(_ha_icons ${PARKADE_ROOT}/assets/startup/icons.txt)
  file(STRINGS ${_ha_list} _ha_lines REGEX "^[^#].*\\|")
  set(_ha_outs)
  foreach(line ${_ha_lines})
    string(REGEX REPLACE "\\|.*" "" kind "${line}")
    string(REGEX REPLACE ".*\\|" "" pkg "${line}")
    if(kind STREQUAL "full")
      list(APPEND _ha_outs ${CMAKE_BINARY_DIR}/server/fullinster/${pkg}.jpg)
    else()
      list(APPEND _ha_outs ${CMAKE_BINARY_DIR}/server/gif/${pkg}.gif)
    endif()
  endforeach()
  add_custom_command(
    OUTPUT ${_ha_outs}
    COMMAND make_houseads_assets --list ${_ha_list} --icons ${_ha_icons} --server ${CMAKE_BINARY_DIR}/server
            --font ${STARTUP_FONT} --bold-font ${STARTUP_BOLD_FONT}
    DEPENDS make_houseads_assets ${_ha_list} ${_ha_icons}
    COMMENT "Making the house-ad GIFs and full-screen pictures"
    VERBATIM)
  add_custom_target(houseads_assets ALL DEPENDS ${_ha_outs})
endif()
