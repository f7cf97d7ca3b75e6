# Reads config/build_settings.json at configure time and generates
# build_settings.h (namespace build_settings) into the build tree. Every
# library that needs the app's identity links the interface target
# parkade_build_settings; nothing in the code repeats these values.
include_guard(GLOBAL)

set(_bs_json_file ${PARKADE_ROOT}/config/build_settings.json)
set_property(DIRECTORY ${PARKADE_ROOT} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_bs_json_file})
file(READ ${_bs_json_file} _bs_json)

include(${CMAKE_CURRENT_LIST_DIR}/build_settings_reader.cmake)
parkade_build_settings_body("${_bs_json}" "config/build_settings.json" _bs_body)

set(_bs_dir ${CMAKE_BINARY_DIR}/generated)
file(CONFIGURE OUTPUT ${_bs_dir}/build_settings.h CONTENT
"// Generated from config/build_settings.json at configure time; do not edit.
#pragma once

namespace build_settings {
${_bs_body}}  // namespace build_settings
")

add_library(parkade_build_settings INTERFACE)
target_include_directories(parkade_build_settings INTERFACE ${_bs_dir})
