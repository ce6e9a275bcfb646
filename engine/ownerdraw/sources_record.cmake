# The window records, their dictionaries and the preparation of a dialog's windows: the
# classification, tooltip labels, art and layout. Each file is an object of its own, so that a
# program of the containers and the image cache alone links none of them (they reach the
# session, the rules, the input recorder and the front end, which such a program does not link).
set(OWNERDRAW_WINDOW_SOURCES record.cpp stand_ins.cpp prepare.cpp art.cpp classify.cpp layout.cpp tooltip.cpp)
list(APPEND AREA_SOURCES ${OWNERDRAW_WINDOW_SOURCES})
set_source_files_properties(${OWNERDRAW_WINDOW_SOURCES} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
