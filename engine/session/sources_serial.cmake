# The serial link inside a session: the menu, the modem call, the cable test, reconnection,
# dropping the partner.
list(APPEND AREA_SOURCES serial_session.cpp serial_menu.cpp serial_edit.cpp)
