# The step server: its frame and its commands.
list(APPEND AREA_SOURCES step_server.cpp step_commands.cpp)
