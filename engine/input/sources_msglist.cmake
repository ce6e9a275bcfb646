# The message list over the battlefield and its chat edit line.
list(APPEND AREA_SOURCES msglist.cpp)
