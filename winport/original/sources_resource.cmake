list(APPEND AREA_SOURCES original_resource.cpp resource_file.cpp)
