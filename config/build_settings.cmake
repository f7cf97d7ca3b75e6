# Reads config/build_settings.json at configure time and generates
# build_settings.h (namespace build_settings) into the build tree. Every
# library that needs the app's identity links the interface target
# parkade_build_settings; nothing in the code repeats these values.
include_guard(GLOBAL)

set(_bs_json_file ${PARKADE_ROOT}/config/build_settings.json)
set_property(DIRECTORY ${PARKADE_ROOT} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_bs_json_file})
file(READ ${_bs_json_file} _bs_json)

# key in the JSON file -> constant name in the header
set(_bs_string_keys
  product_name:kProductName
  package_name:kPackageName
  developer_name:kDeveloperName
  game_id:kGameId
  cipher_pass_phrase:kCipherPassPhrase
  feedback_email:kFeedbackEmail
  email_version:kEmailVersion
  flurry_id:kFlurryId
  store_app_prefix:kStoreAppPrefix
  store_search_prefix:kStoreSearchPrefix
  store_web_app_prefix:kStoreWebAppPrefix
  store_web_developer_prefix:kStoreWebDeveloperPrefix
  connectivity_probe_url:kConnectivityProbeUrl
  player_activity_class:kPlayerActivityClass
  email_plugin_class:kEmailPluginClass)
set(_bs_int_keys
  config_server_port:kConfigServerPort)

set(_bs_body "")
foreach(pair ${_bs_string_keys})
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 key)
  list(GET pair 1 name)
  string(JSON value ERROR_VARIABLE err GET "${_bs_json}" ${key})
  if(err)
    message(FATAL_ERROR "config/build_settings.json: missing key \"${key}\"")
  endif()
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(APPEND _bs_body "inline constexpr const char* ${name} = \"${value}\";\n")
endforeach()
foreach(pair ${_bs_int_keys})
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 key)
  list(GET pair 1 name)
  string(JSON value ERROR_VARIABLE err GET "${_bs_json}" ${key})
  if(err OR NOT value MATCHES "^[0-9]+$")
    message(FATAL_ERROR "config/build_settings.json: key \"${key}\" must be a whole number")
  endif()
  string(APPEND _bs_body "inline constexpr int ${name} = ${value};\n")
endforeach()

set(_bs_dir ${CMAKE_BINARY_DIR}/generated)
file(CONFIGURE OUTPUT ${_bs_dir}/build_settings.h CONTENT
"// Generated from config/build_settings.json at configure time; do not edit.
#pragma once

namespace build_settings {
${_bs_body}}  // namespace build_settings
")

add_library(parkade_build_settings INTERFACE)
target_include_directories(parkade_build_settings INTERFACE ${_bs_dir})
