# The techno types' shared record.
list(APPEND AREA_SOURCES techtype.cpp)
