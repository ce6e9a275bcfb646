# The keyboard commands: their common rules, list and key bindings, and every command class with
# the start-up that creates them.
list(APPEND AREA_SOURCES command.cpp init.cpp)
