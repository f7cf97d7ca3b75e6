# The strict XML reader (XmlDocument.cpp) parses with expat.
find_package(EXPAT REQUIRED)
target_link_libraries(adsdk PUBLIC EXPAT::EXPAT)
