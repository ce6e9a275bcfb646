list(APPEND AREA_SOURCES storage.cpp port_container.cpp compound_read.cpp compound_write.cpp)
