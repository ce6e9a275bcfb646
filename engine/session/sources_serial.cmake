# The serial link inside a session: the menu, its settings dialog and phone book, the modem call,
# the cable test, reconnection, dropping the partner.
list(APPEND AREA_SOURCES serial_session.cpp serial_menu.cpp serial_edit.cpp phone_edit.cpp)
# Compiled alone: suites wrap the dialogs at the link, which sees only the calls from other objects.
set_source_files_properties(serial_edit.cpp phone_edit.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
