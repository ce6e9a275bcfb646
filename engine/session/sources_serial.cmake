# The serial link inside a session: the cable test, reconnection, dropping the partner.
list(APPEND AREA_SOURCES serial_session.cpp)
