# The dialogs' and controls' backgrounds, the window procedure they share, and the interface art's
# stand-ins; objects of their own like the window files.
set(OWNERDRAW_PAINT_SOURCES odpaint.cpp odproc.cpp odpaint_stand_ins.cpp)
list(APPEND AREA_SOURCES ${OWNERDRAW_PAINT_SOURCES})
set_source_files_properties(${OWNERDRAW_PAINT_SOURCES} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
