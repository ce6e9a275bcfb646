list(APPEND AREA_SOURCES mm_timers.cpp)
list(APPEND AREA_LINK Threads::Threads)
