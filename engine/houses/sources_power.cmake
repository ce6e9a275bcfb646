# The house's power recount, outages, radar and spy satellite; its super weapons kept in step with
# its buildings.
list(APPEND AREA_SOURCES house_power.cpp house_supers.cpp)
