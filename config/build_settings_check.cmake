# cmake -DSETTINGS=file.json -P build_settings_check.cmake: checks a build
# settings file as the configure step does; exit status 0 when it is usable.
include(${CMAKE_CURRENT_LIST_DIR}/build_settings_reader.cmake)
file(READ "${SETTINGS}" _json)
parkade_build_settings_body("${_json}" "${SETTINGS}" _body)
message(STATUS "build settings usable")
