# Light sources, alpha light images and building searchlights.
list(APPEND AREA_SOURCES light.cpp alphashp.cpp blight.cpp)
