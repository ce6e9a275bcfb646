list(APPEND AREA_SOURCES wsock32.cpp)
list(APPEND AREA_LINK Threads::Threads)
