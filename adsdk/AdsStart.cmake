# The demonstration screen shows its texts in the UI and plays a movie.
target_link_libraries(adsdk PUBLIC platform_ui platform_movie)
