list(APPEND AREA_SOURCES initterm.cpp live_threads.cpp)
list(APPEND AREA_LINK ${CMAKE_DL_LIBS} Threads::Threads)
