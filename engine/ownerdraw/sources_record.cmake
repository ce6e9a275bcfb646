# The window records, their dictionaries and the subclassing of a dialog's windows.
list(APPEND AREA_SOURCES record.cpp)
list(APPEND AREA_SOURCES stand_ins.cpp)
list(APPEND AREA_SOURCES prepare.cpp)
list(APPEND AREA_SOURCES art.cpp)
list(APPEND AREA_SOURCES classify.cpp)
list(APPEND AREA_SOURCES layout.cpp)
list(APPEND AREA_SOURCES tooltip.cpp)
