list(APPEND AREA_SOURCES sync.cpp thread.cpp)
list(APPEND AREA_LINK Threads::Threads)
