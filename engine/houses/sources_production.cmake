# The house's production lines: orders, pending marks, delivery of finished objects.
list(APPEND AREA_SOURCES house_production.cpp)
