list(APPEND AREA_SOURCES blockfilter.cpp lcw.cpp lzo.cpp)
list(APPEND AREA_LINK tv2_lzo)
