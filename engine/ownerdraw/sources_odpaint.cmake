# The dialogs' and controls' backgrounds, the window procedure they share, and the interface art's
# stand-ins.
list(APPEND AREA_SOURCES odpaint.cpp odproc.cpp odpaint_stand_ins.cpp)
