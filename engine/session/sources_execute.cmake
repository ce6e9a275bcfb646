# What each executed event does.
list(APPEND AREA_SOURCES event_execute.cpp event_mega.cpp spread.cpp)
