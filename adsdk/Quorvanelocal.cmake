# The splash controller shows its loading words and disclaimer picture.
target_link_libraries(adsdk PUBLIC platform_ui platform_media)
