list(APPEND AREA_SOURCES initterm.cpp live_threads.cpp symbol_names.cpp)
list(APPEND AREA_LINK ${CMAKE_DL_LIBS} Threads::Threads)
