# Opening, running and closing the game-styled dialogs, and their slides; objects of their own, so
# that suites can wrap their routines at the link.
set(OWNERDRAW_DIALOG_SOURCES dialogs.cpp slide.cpp)
list(APPEND AREA_SOURCES ${OWNERDRAW_DIALOG_SOURCES})
set_source_files_properties(${OWNERDRAW_DIALOG_SOURCES} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
