list(APPEND AREA_SOURCES mixer.cpp)
list(APPEND AREA_LINK Threads::Threads)
