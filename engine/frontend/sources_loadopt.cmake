# The file dialogs' record.
list(APPEND AREA_SOURCES loadopt.cpp)
