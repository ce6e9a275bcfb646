list(APPEND AREA_SOURCES cstream.cpp)
list(APPEND AREA_LINK tv2_lzo)
