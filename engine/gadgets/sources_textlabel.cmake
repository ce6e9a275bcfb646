# The text label the message list shows its lines with.
list(APPEND AREA_SOURCES textlabel.cpp)
