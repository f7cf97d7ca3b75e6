# Links of the main menu and garage beyond the analytics ones.
find_package(nlohmann_json REQUIRED)
target_link_libraries(menu PUBLIC nlohmann_json::nlohmann_json)
foreach(lib platform_carcontroller platform_audio platform_ui platform_render platform_media game controls)
  if(TARGET ${lib})
    target_link_libraries(menu PUBLIC ${lib})
  endif()
endforeach()
