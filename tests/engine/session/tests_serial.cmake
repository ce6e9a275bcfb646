# The serial link inside a session: the menu, its settings dialog and phone book, the cable test, the modem call, reconnection and the partner
# leaving; the serial lobby.
list(APPEND TEST_SOURCES serial_session_test.cpp serial_dial_test.cpp serial_menu_test.cpp serial_edit_test.cpp phone_edit_test.cpp
     modem_lobby_test.cpp)
