list(APPEND AREA_SOURCES lcw.cpp lzo.cpp)
list(APPEND AREA_LINK tv2_lzo)
