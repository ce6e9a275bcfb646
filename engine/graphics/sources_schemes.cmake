list(APPEND AREA_SOURCES lightconvert.cpp colorscheme.cpp)
