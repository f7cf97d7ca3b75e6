# The vehicle catalogue reader (menu/VehicleCatalogData) on arbitrary text.
parkade_fuzz(fuzz_vehicles SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_vehicles.cpp
  ${PARKADE_ROOT}/menu/VehicleCatalogData.cpp LIBS platform_engine)
