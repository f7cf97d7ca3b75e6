# Checks config/build_settings.json and turns it into the body of
# build_settings.h. Every field is checked for its type (and a number for its
# range) before it is used; a wrong one stops the configure step with a
# message naming the file, the field and the value: a build setting (the
# app's identity, its pass phrase) has no default a build could fall back on.
# Also run in script mode by build_settings_check.cmake (tests).
include_guard(GLOBAL)

# key in the JSON file -> constant name in the header
set(PARKADE_BS_STRING_KEYS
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
# key:constant:lowest:highest
set(PARKADE_BS_INT_KEYS
  config_server_port:kConfigServerPort:1:65535)

# The value of a field as its JSON text: ON and OFF back to true and false,
# null spelled out, texts in quotes.
function(_parkade_bs_shown json key out_var)
  string(JSON type TYPE "${json}" ${key})
  string(JSON value GET "${json}" ${key})
  if(type STREQUAL "NULL")
    set(value "null")
  elseif(type STREQUAL "BOOLEAN")
    if(value)
      set(value "true")
    else()
      set(value "false")
    endif()
  elseif(type STREQUAL "STRING")
    set(value "\"${value}\"")
  endif()
  set(${out_var} "${value}" PARENT_SCOPE)
endfunction()

function(parkade_build_settings_body json label out_var)
  string(JSON top ERROR_VARIABLE err TYPE "${json}")
  if(err OR NOT top STREQUAL "OBJECT")
    message(FATAL_ERROR "${label}: not a JSON object")
  endif()
  set(body "")
  foreach(pair ${PARKADE_BS_STRING_KEYS})
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 key)
    list(GET pair 1 name)
    string(JSON type ERROR_VARIABLE err TYPE "${json}" ${key})
    if(err)
      message(FATAL_ERROR "${label}: missing key \"${key}\"")
    endif()
    string(JSON value GET "${json}" ${key})
    if(NOT type STREQUAL "STRING")
      _parkade_bs_shown("${json}" ${key} shown)
      message(FATAL_ERROR "${label}: ${key} is ${shown}; it must be a text")
    endif()
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    # A line end would end the generated string literal's line.
    string(REPLACE "\n" "\\n" value "${value}")
    string(REPLACE "\r" "\\r" value "${value}")
    string(APPEND body "inline constexpr const char* ${name} = \"${value}\";\n")
  endforeach()
  foreach(entry ${PARKADE_BS_INT_KEYS})
    string(REPLACE ":" ";" entry "${entry}")
    list(GET entry 0 key)
    list(GET entry 1 name)
    list(GET entry 2 lo)
    list(GET entry 3 hi)
    string(JSON type ERROR_VARIABLE err TYPE "${json}" ${key})
    if(err)
      message(FATAL_ERROR "${label}: missing key \"${key}\"")
    endif()
    string(JSON value GET "${json}" ${key})
    # Digits only, and few enough that the comparison below is exact.
    string(LENGTH "${value}" digits)
    if(NOT type STREQUAL "NUMBER" OR NOT value MATCHES "^[0-9]+$" OR digits GREATER 9 OR value LESS lo
       OR value GREATER hi)
      _parkade_bs_shown("${json}" ${key} shown)
      message(FATAL_ERROR "${label}: ${key} is ${shown}; it must be a whole number from ${lo} to ${hi}")
    endif()
    string(APPEND body "inline constexpr int ${name} = ${value};\n")
  endforeach()
  set(${out_var} "${body}" PARENT_SCOPE)
endfunction()
