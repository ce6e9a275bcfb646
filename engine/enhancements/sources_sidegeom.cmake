# The sidebar's and command bar's place beside the view.
list(APPEND AREA_SOURCES sidegeom.cpp)
