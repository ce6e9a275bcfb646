# The serial link's lobby: its message, the host's and the guest's dialogs.
list(APPEND AREA_SOURCES modemlobby.cpp)
