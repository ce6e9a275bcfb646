# The window records, their dictionaries and the subclassing of a dialog's windows.
list(APPEND AREA_SOURCES record.cpp)
list(APPEND AREA_SOURCES stand_ins.cpp)
