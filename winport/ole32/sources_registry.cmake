list(APPEND AREA_SOURCES class_registry.cpp ole.cpp strings.cpp)
