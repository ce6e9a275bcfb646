# Field maps of the suite's own saved locomotor, both layouts, generated with the engine's.
foreach(ed IN LISTS TV2_EDITIONS)
    set(tables ${CMAKE_CURRENT_BINARY_DIR}/techno_tables_${ed}.cpp)
    set(maps ${CMAKE_CURRENT_BINARY_DIR}/techno_maps_${ed}.cpp)
    tv2_generate_saved_maps(DECLS ${CMAKE_CURRENT_LIST_DIR}/techno_things.h EDITION ${ed} TABLES ${tables}
                            TABLES_NAME techno_tables_${ed} NATIVE ${maps} NATIVE_NAME techno_maps_${ed})
    set(TECHNO_TEST_GENERATED_${ed} ${tables} ${maps})
endforeach()
# The locomotor base, creation by class identifier and the class factories.
list(APPEND TEST_SOURCES loco_test.cpp)
# The techno and foot records saved and loaded, and their checksum.
list(APPEND TEST_SOURCES techno_save_test.cpp)
