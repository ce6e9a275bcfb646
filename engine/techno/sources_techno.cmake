# The techno and foot roots, and the operations later subsystems build.
list(APPEND AREA_SOURCES techno.cpp foot.cpp not_carried.cpp)
