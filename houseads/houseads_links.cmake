# The house-ad components also call the mediation manager and the adapters,
# show native dialogs and draw icons with mesh renderers.
target_link_libraries(houseads PUBLIC mediation platform_dialogs platform_render)
