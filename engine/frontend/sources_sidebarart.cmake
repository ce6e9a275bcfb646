# The sidebar's and command bar's art for the side and its layout.
list(APPEND AREA_SOURCES sidebar_art.cpp)
