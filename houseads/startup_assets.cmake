# The startup screens' data files, made at build time from assets/startup:
# the encrypted loading words and privacy text and the pictures into the
# streaming-assets folder behind the game id prefix, the promoted games'
# icons into the server folder (icons/<package id>.png).
if(NOT PARKADE_TESTS_ONLY)
  pkg_check_modules(STARTUP_SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_ttf SDL2_image)
  find_file(STARTUP_FONT DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_DEFAULT_PATH)
  find_file(STARTUP_BOLD_FONT DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_DEFAULT_PATH)

  add_executable(make_startup_assets ${PARKADE_ROOT}/assets/startup/make_startup_assets.cpp)
  target_link_libraries(make_startup_assets PRIVATE adsdk parkade_build_settings PkgConfig::STARTUP_SDL2)

  file(READ ${PARKADE_ROOT}/config/build_settings.json _startup_settings)
  string(JSON _startup_game_id GET "${_startup_settings}" game_id)
  set(_src ${PARKADE_ROOT}/assets/startup)
  set(_st ${CMAKE_BINARY_DIR}/streaming)
  set(_outs)
  foreach(f LoadText.txt UserContent.txt Disclaimer.png ConsentS1.jpg ConsentS2.jpg PrivacyPanel.jpg
            WithDrawpanel.jpg UserSplash.jpg)
    list(APPEND _outs ${_st}/${_startup_game_id}${f})
  endforeach()
  if(NOT _startup_game_id STREQUAL "")
    list(APPEND _outs ${_st}/LoadText.txt)
  endif()
  file(STRINGS ${_src}/icons.txt _icon_lines REGEX "^[^#].*\\|")
  foreach(line ${_icon_lines})
    string(REGEX REPLACE "\\|.*" "" pkg "${line}")
    list(APPEND _outs ${CMAKE_BINARY_DIR}/server/icons/${pkg}.png)
  endforeach()
  add_custom_command(
    OUTPUT ${_outs}
    COMMAND make_startup_assets --src ${_src} --streaming ${_st} --server ${CMAKE_BINARY_DIR}/server
            --prefix "${_startup_game_id}" --font ${STARTUP_FONT} --bold-font ${STARTUP_BOLD_FONT}
    DEPENDS make_startup_assets ${_src}/loading_words.txt ${_src}/privacy_policy.txt ${_src}/icons.txt
            ${PARKADE_ROOT}/config/build_settings.json
    COMMENT "Making the startup screens' data files"
    VERBATIM)
  add_custom_target(startup_assets ALL DEPENDS ${_outs})
endif()
