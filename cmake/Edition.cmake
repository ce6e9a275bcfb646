# Builds the two editions (base "tv2", expansion "qm") from one set of sources.
# See cmake/README.md for how an edition becomes one relocatable object.

set(TV2_EDITIONS tv2 qm)
set(TV2_EDITION_NUMBER_tv2 0)
set(TV2_EDITION_NUMBER_qm 1)

include(CheckCXXCompilerFlag)
set(TV2_EDITION_FLAGS -fvisibility=hidden -fvisibility-inlines-hidden -fno-common -ffp-contract=off)
check_cxx_compiler_flag(-fno-gnu-unique TV2_HAS_NO_GNU_UNIQUE)
if(TV2_HAS_NO_GNU_UNIQUE)
    # Unique symbols cannot be localised, so function-local statics of inline code would be shared.
    list(APPEND TV2_EDITION_FLAGS -fno-gnu-unique)
endif()

# What every object of the project is compiled with, whatever its layer and optimisation level.
# Objects are rebuilt in place over bytes restored from a saved game (the NoInitClass
# constructors): GCC must keep the stores made before a constructor starts, which its lifetime
# dead-store elimination drops from -O1 on. Clang has no such elimination (and no such flag).
# tests/cmake/ proves it for each supported compiler at -O0 to -O3.
function(tv2_codegen_flags compiler_id out_var)
    set(flags "")
    if(compiler_id STREQUAL "GNU")
        list(APPEND flags -fno-lifetime-dse)
    endif()
    set(${out_var} ${flags} PARENT_SCOPE)
endfunction()
tv2_codegen_flags(${CMAKE_CXX_COMPILER_ID} TV2_CODEGEN_FLAGS)
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${TV2_CODEGEN_FLAGS}>")

find_program(TV2_LD NAMES ld.bfd ld REQUIRED)
find_program(TV2_OBJCOPY NAMES objcopy REQUIRED)
find_program(TV2_PYTHON NAMES python3 REQUIRED)

# Product files compile in batches of this many (engine, port and app layers alike). Helpers with
# internal linkage (static or in an anonymous namespace) must not share a name with another file
# of their folder.
set(TV2_PRODUCT_UNITY_BATCH 8 CACHE STRING "Product files per unity batch")

# The edition macros of code compiled once for both editions: texts no test of them compiles with.
set(TV2_NEUTRAL_EDITION_DEFINITIONS TV2_EDITION="both" TV2_EDITION_QM="both"
    TV2_EDITION_WORD=TV2_EDITION_WORD_is_per_edition)

# tv2_edition_library(<area> LAYER app|port|engine SOURCES ... [TV2_SOURCES ...] [QM_SOURCES ...]
#                     [EDITION_LINK <areas>] [LINK <libs>] [NO_LIST])
# Makes <area>_tv2 and <area>_qm and appends them to their edition's ordered list for LAYER.
# Engine areas must be named engine_* (the partial link tells engine initialisers by that name).
#
# EDITION_NEUTRAL: no file of the area, nor any header it includes, looks at the edition (the
# preprocessed text of every file is the same in both editions): its files compile once, into
# <area>_both, and both edition libraries hold those same objects in the same order, each edition's
# partial link a copy of its own. They compile with the edition macros as texts, so a file that
# comes to use one fails to compile instead of quietly carrying one edition's code into the other.
function(tv2_edition_library area)
    cmake_parse_arguments(A "NO_LIST;EDITION_NEUTRAL" "LAYER" "SOURCES;TV2_SOURCES;QM_SOURCES;EDITION_LINK;LINK"
                          ${ARGN})
    if(NOT A_LAYER MATCHES "^(app|port|engine|test)$")
        message(FATAL_ERROR "tv2_edition_library(${area}): LAYER must be app, port, engine or test")
    endif()
    if(A_EDITION_NEUTRAL)
        if(A_TV2_SOURCES OR A_QM_SOURCES)
            message(FATAL_ERROR "tv2_edition_library(${area}): an EDITION_NEUTRAL area has no edition's own sources")
        endif()
        _tv2_neutral_objects(${area} SOURCES ${A_SOURCES} EDITION_LINK ${A_EDITION_LINK} LINK ${A_LINK}
                             LAYER ${A_LAYER})
    endif()
    foreach(ed IN LISTS TV2_EDITIONS)
        string(TOUPPER ${ed} ED)
        set(t ${area}_${ed})
        if(A_EDITION_NEUTRAL)
            add_library(${t} STATIC $<TARGET_OBJECTS:${area}_both>)
        else()
            add_library(${t} STATIC ${A_SOURCES} ${A_${ED}_SOURCES})
        endif()
        # In batches: each file alone parsed the same engine and port headers again. A batch keeps
        # its files' order, so the initialisers run in the order they did file by file.
        set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TV2_PRODUCT_UNITY_BATCH})
        target_compile_definitions(${t} PUBLIC TV2_EDITION=${TV2_EDITION_NUMBER_${ed}}
                                              TV2_EDITION_QM=${TV2_EDITION_NUMBER_${ed}}
                                              TV2_EDITION_WORD="${ed}")
        target_compile_options(${t} PUBLIC ${TV2_EDITION_FLAGS})
        target_include_directories(${t} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/engine
                                               ${PROJECT_SOURCE_DIR}/winport/include)
        foreach(dep IN LISTS A_EDITION_LINK)
            if(TARGET ${dep}_${ed})
                target_link_libraries(${t} PUBLIC ${dep}_${ed})
            endif()
        endforeach()
        if(A_LINK)
            target_link_libraries(${t} PUBLIC ${A_LINK})
            # Remembered apart, so that programs linking the layers as a group get them once.
            set_property(TARGET ${t} PROPERTY TV2_PLAIN_LINK ${A_LINK})
        endif()
        set_property(TARGET ${t} PROPERTY TV2_EDITION_LINK ${A_EDITION_LINK})
        if(NOT A_NO_LIST)
            set_property(GLOBAL APPEND PROPERTY TV2_LAYER_${A_LAYER}_${ed} ${t})
        endif()
        if(A_LAYER MATCHES "^(engine|port)$" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT A_EDITION_NEUTRAL)
            _tv2_product_pch(${t} ${ed})
        endif()
    endforeach()
endfunction()

# The once-compiled objects of an EDITION_NEUTRAL area: the flags, folders and plain libraries an
# edition library of the area compiles with, the edition macros as texts.
function(_tv2_neutral_objects area)
    cmake_parse_arguments(A "" "LAYER" "SOURCES;EDITION_LINK;LINK" ${ARGN})
    set(t ${area}_both)
    add_library(${t} OBJECT ${A_SOURCES})
    set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TV2_PRODUCT_UNITY_BATCH})
    target_compile_definitions(${t} PRIVATE ${TV2_NEUTRAL_EDITION_DEFINITIONS})
    target_compile_options(${t} PRIVATE ${TV2_EDITION_FLAGS})
    target_include_directories(${t} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/engine
                                            ${PROJECT_SOURCE_DIR}/winport/include)
    # What the edition libraries linked would give: their plain libraries, never their macros.
    set(plain ${A_LINK})
    set(pending ${A_EDITION_LINK})
    set(seen "")
    while(pending)
        list(POP_FRONT pending dep)
        if(dep IN_LIST seen OR NOT TARGET ${dep}_tv2)
            continue()
        endif()
        list(APPEND seen ${dep})
        get_target_property(dep_plain ${dep}_tv2 TV2_PLAIN_LINK)
        if(dep_plain)
            list(APPEND plain ${dep_plain})
        endif()
        get_target_property(dep_areas ${dep}_tv2 TV2_EDITION_LINK)
        if(dep_areas)
            list(APPEND pending ${dep_areas})
        endif()
    endwhile()
    if(plain)
        list(REMOVE_DUPLICATES plain)
        target_link_libraries(${t} PRIVATE ${plain})
    endif()
    if(A_LAYER MATCHES "^(engine|port)$" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        _tv2_product_pch(${t} both)
    endif()
endfunction()

# The standard headers most product files include, parsed once per edition instead of in every
# file: they were three quarters of a file's parsed lines. Only the engine and port layers share
# it, whose files all compile with the same flags and definitions (the app layer's SDL flags add
# a definition the C library's headers look at). GCC only: clang refuses a header built under any
# other definition, and its builds (the fuzz build) then also show a file's missing includes.
set(TV2_PRODUCT_PRECOMPILED <algorithm> <atomic> <cmath> <cstdarg> <cstddef> <cstdint> <cstdio> <cstdlib>
    <cstring> <map> <memory> <mutex> <new> <string> <utility> <vector>)
function(_tv2_product_pch target ed)
    set(pch tv2_product_pch_${ed})
    if(NOT TARGET ${pch})
        add_library(${pch} OBJECT ${PROJECT_SOURCE_DIR}/launcher/precompiled.cpp)
        if(ed STREQUAL "both")
            target_compile_definitions(${pch} PRIVATE ${TV2_NEUTRAL_EDITION_DEFINITIONS})
        else()
            target_compile_definitions(${pch} PRIVATE TV2_EDITION=${TV2_EDITION_NUMBER_${ed}}
                                                      TV2_EDITION_QM=${TV2_EDITION_NUMBER_${ed}}
                                                      TV2_EDITION_WORD="${ed}")
        endif()
        target_compile_options(${pch} PRIVATE ${TV2_EDITION_FLAGS})
        target_precompile_headers(${pch} PRIVATE ${TV2_PRODUCT_PRECOMPILED})
    endif()
    target_precompile_headers(${target} REUSE_FROM ${pch})
endfunction()

# Marker objects that open and close an edition's code and global spans.
function(_tv2_edition_markers ed)
    if(TARGET tv2_marker_begin_${ed})
        return()
    endif()
    foreach(which begin end)
        string(TOUPPER ${which} WHICH)
        add_library(tv2_marker_${which}_${ed} OBJECT ${PROJECT_SOURCE_DIR}/launcher/edition_markers.cpp)
        target_compile_definitions(tv2_marker_${which}_${ed} PRIVATE EDITION_MARKER_${WHICH}
                                   EDITION_PREFIX=${ed})
        # Markers must be exactly four bytes: no redzones, no instrumentation.
        target_compile_options(tv2_marker_${which}_${ed} PRIVATE -fno-sanitize=all -fno-common)
    endforeach()
endfunction()

# tv2_link_edition(<name> EDITION tv2|qm LIBS <ordered static libs> KEEP <symbols> OUT_VAR <var>)
# Partial-links LIBS between the edition's markers into one object in which only KEEP and the
# markers stay global. Engine libraries' initialisers go into the engine list, all others into
# the app and port list; exit-time registrations go to the launcher's per-edition registry.
function(tv2_link_edition name)
    cmake_parse_arguments(A "" "EDITION;OUT_VAR" "LIBS;KEEP" ${ARGN})
    set(ed ${A_EDITION})
    if(ed STREQUAL "tv2")
        set(app_list __tv2e_init)
        set(engine_list __rb_init_func)
    elseif(ed STREQUAL "qm")
        set(app_list __qme_init)
        set(engine_list __qm_init_func)
    else()
        message(FATAL_ERROR "tv2_link_edition: EDITION must be tv2 or qm")
    endif()
    _tv2_edition_markers(${ed})

    set(dir ${PROJECT_BINARY_DIR}/editions/${name})
    set(script ${dir}/edition.ld)
    set(keep ${dir}/keep.txt)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/edition.ld.in ${script} @ONLY)
    set(keep_text "")
    foreach(sym IN LISTS A_KEEP)
        string(APPEND keep_text "${sym}\n")
    endforeach()
    foreach(m text_begin text_end data_begin data_end bss_begin bss_end common_begin common_end)
        string(APPEND keep_text "${ed}_${m}\n")
    endforeach()
    # Rewritten only when it changes, so that configuring again relinks nothing.
    file(WRITE ${keep}.new "${keep_text}")
    configure_file(${keep}.new ${keep} COPYONLY)

    set(archives "")
    foreach(lib IN LISTS A_LIBS)
        list(APPEND archives $<TARGET_FILE:${lib}>)
    endforeach()
    set(rel ${dir}/${name}.partial.o)
    set(out ${dir}/${name}.o)
    add_custom_command(
        OUTPUT ${out}
        COMMAND ${TV2_LD} -r --force-group-allocation --compress-debug-sections=zlib -T ${script} -o ${rel}
                $<TARGET_OBJECTS:tv2_marker_begin_${ed}>
                --whole-archive ${archives} --no-whole-archive
                $<TARGET_OBJECTS:tv2_marker_end_${ed}>
        COMMAND ${TV2_OBJCOPY} --keep-global-symbols=${keep}
                --redefine-sym __cxa_atexit=one_game_cxa_atexit_${ed}
                --redefine-sym atexit=one_game_atexit_${ed}
                ${rel} ${out}
        # The partial object was as large as the edition object: a sanitized build kept four of
        # them for nothing.
        COMMAND ${CMAKE_COMMAND} -E rm -f ${rel}
        # The edition's own table of routine and virtual-table names, which the partial link
        # hides from the dynamic linker (winport/core/symbol_names.cpp reads it).
        COMMAND ${TV2_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/edition_names.py ${out} ${ed} ${dir}/names.bin
        COMMAND ${TV2_OBJCOPY} --add-section tv2names_${ed}=${dir}/names.bin
                --set-section-flags tv2names_${ed}=alloc,load,readonly,data,contents ${out}
        DEPENDS ${A_LIBS} ${archives} $<TARGET_OBJECTS:tv2_marker_begin_${ed}> $<TARGET_OBJECTS:tv2_marker_end_${ed}>
                ${script} ${keep}
                ${PROJECT_SOURCE_DIR}/cmake/edition.ld.in ${PROJECT_SOURCE_DIR}/cmake/edition_names.py
        COMMAND_EXPAND_LISTS
        COMMENT "Linking edition ${name} (${ed})"
        VERBATIM)
    add_custom_target(${name}_edition DEPENDS ${out})
    set(${A_OUT_VAR} ${out} PARENT_SCOPE)
endfunction()

# Ordered libraries of a production edition: app layer, port layer, engine.
function(tv2_edition_layers ed out_var)
    get_property(app GLOBAL PROPERTY TV2_LAYER_app_${ed})
    get_property(port GLOBAL PROPERTY TV2_LAYER_port_${ed})
    get_property(engine GLOBAL PROPERTY TV2_LAYER_engine_${ed})
    set(${out_var} ${app} ${port} ${engine} PARENT_SCOPE)
endfunction()

# tv2_link_layers(<target> <edition> <areas>...)
# Links a program against the edition libraries of the areas that exist, as one group: the
# layers call each other both ways, so the linker rescans them.
function(tv2_link_layers target ed)
    set(group "")
    foreach(dep IN LISTS ARGN)
        if(TARGET ${dep}_${ed})
            list(APPEND group ${dep}_${ed})
        endif()
    endforeach()
    if(NOT group)
        return()
    endif()
    list(JOIN group "," group_text)
    target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${group_text}>")
    foreach(dep IN LISTS group)
        target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${dep},INTERFACE_INCLUDE_DIRECTORIES>)
        target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:${dep},INTERFACE_COMPILE_DEFINITIONS>)
        get_target_property(plain ${dep} TV2_PLAIN_LINK)
        if(plain)
            target_link_libraries(${target} PRIVATE ${plain})
        endif()
    endforeach()
endfunction()

# Test files compile in batches of this many: each batch parses GoogleTest, the fixtures' and the
# engine's headers once. Helpers in a test file's anonymous namespace must not share a name with
# another file of its suite.
set(TV2_TEST_UNITY_BATCH 16 CACHE STRING "Test files per unity batch")

# tv2_test_suite(<label> SOURCES ... [ONCE_SOURCES ...] [EDITION_LINK <areas>] [LINK <libs>]
#                [EDITIONS tv2 qm] [EXTRA_LABELS ...])
# One GoogleTest executable per edition, labelled <label>. ONCE_SOURCES (which may also be named in
# SOURCES) are compiled once and linked into every edition's program: only files whose code and
# headers do not depend on the edition belong there. They see the edition macros as texts, so a
# use of them fails to compile instead of quietly testing one edition twice.
function(tv2_test_suite label)
    cmake_parse_arguments(A "" "" "SOURCES;ONCE_SOURCES;EDITION_LINK;LINK;EDITIONS;EXTRA_LABELS" ${ARGN})
    if(NOT A_EDITIONS)
        set(A_EDITIONS ${TV2_EDITIONS})
    endif()
    set(once "")
    if(A_ONCE_SOURCES)
        list(LENGTH A_EDITIONS editions)
        if(editions GREATER 1)
            list(REMOVE_ITEM A_SOURCES ${A_ONCE_SOURCES})
            set(once test_${label}_once)
            string(REPLACE "-" "_" once ${once})
            add_library(${once} OBJECT ${A_ONCE_SOURCES})
            # In batches: each file alone would load the precompiled header and build the same
            # GoogleTest code again, which costs more than the file's own tests.
            set_target_properties(${once} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TV2_TEST_UNITY_BATCH})
            target_compile_definitions(${once} PRIVATE TV2_EDITION="both" TV2_EDITION_QM="both"
                                                       TV2_EDITION_WORD=TV2_EDITION_WORD_is_per_edition)
            target_compile_options(${once} PRIVATE ${TV2_EDITION_FLAGS})
            target_include_directories(${once} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/engine
                                                       ${PROJECT_SOURCE_DIR}/winport/include)
            target_link_libraries(${once} PRIVATE ${A_LINK} tv2_fixtures GTest::gtest GTest::gmock)
            _tv2_test_build_options(${once})
        else()
            list(APPEND A_SOURCES ${A_ONCE_SOURCES})
        endif()
    endif()
    foreach(ed IN LISTS A_EDITIONS)
        set(t test_${label}_${ed})
        string(REPLACE "-" "_" t ${t})
        add_executable(${t} ${A_SOURCES})
        # In batches, as the once-compiled files are: at -O0 each file would otherwise parse and
        # emit the same GoogleTest and library code again.
        set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TV2_TEST_UNITY_BATCH})
        if(once)
            target_sources(${t} PRIVATE $<TARGET_OBJECTS:${once}>)
        endif()
        target_compile_definitions(${t} PRIVATE TV2_EDITION=${TV2_EDITION_NUMBER_${ed}}
                                               TV2_EDITION_QM=${TV2_EDITION_NUMBER_${ed}}
                                               TV2_EDITION_WORD="${ed}")
        target_include_directories(${t} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/engine
                                                ${PROJECT_SOURCE_DIR}/winport/include)
        tv2_link_layers(${t} ${ed} ${A_EDITION_LINK})
        target_link_libraries(${t} PRIVATE ${A_LINK} tv2_fixtures GTest::gtest GTest::gmock GTest::gtest_main)
        _tv2_test_build_options(${t})
        set(labels ${label} ${A_EXTRA_LABELS})
        if(TV2_TEST_PER_CASE)
            gtest_discover_tests(${t} TEST_PREFIX "${ed}." DISCOVERY_MODE PRE_TEST TEST_LIST ${t}_TESTS)
            # Labels are set after discovery: a list of labels does not survive the discovery script.
            set(label_file ${CMAKE_CURRENT_BINARY_DIR}/${t}_labels.cmake)
            file(WRITE ${label_file}
                 "if(${t}_TESTS)\n  set_tests_properties(\${${t}_TESTS} PROPERTIES LABELS \"${labels}\")\nendif()\n")
            set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_file})
        else()
            # The whole program in one process; GoogleTest prints each case's result (ctest shows
            # it when the program fails) and writes them to Testing/gtest/<program>.xml.
            add_test(NAME ${ed}.${label}
                     COMMAND ${t} --gtest_output=xml:${PROJECT_BINARY_DIR}/Testing/gtest/${t}.xml)
            list(LENGTH A_SOURCES cost)
            set_tests_properties(${ed}.${label} PROPERTIES LABELS "${labels}" TIMEOUT 3600 COST ${cost})
        endif()
    endforeach()
endfunction()

# Test programs compile with TV2_TEST_FLAGS after the build type's flags: scripts/test.sh builds
# them unoptimised, which halves their sanitized compile time, while the product code they test
# keeps its optimisation. They link with lld where there is one.
set(TV2_TEST_FLAGS "" CACHE STRING "Compile flags of the test programs, after the build type's")
separate_arguments(TV2_TEST_FLAG_LIST UNIX_COMMAND "${TV2_TEST_FLAGS}")
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld TV2_HAS_LLD)
# Headers every test file's compile would otherwise parse again; unoptimised, parsing them is
# most of a test file's time.
set(TV2_TEST_PRECOMPILED <gtest/gtest.h> <algorithm> <cstdint> <cstdio> <cstdlib> <cstring> <fstream>
    <functional> <map> <memory> <random> <sstream> <string> <thread> <vector>)
function(_tv2_test_build_options target)
    target_compile_options(${target} PRIVATE ${TV2_TEST_FLAG_LIST})
    # SDL's flags define _REENTRANT for whatever links the host; the C library's headers look at
    # it, so the precompiled header is valid only where it is defined the same way (it has no
    # other effect with glibc).
    target_compile_definitions(${target} PRIVATE _REENTRANT)
    get_target_property(type ${target} TYPE)
    if(target MATCHES "^test_")
        if(NOT TARGET tv2_test_pch)
            add_library(tv2_test_pch OBJECT ${PROJECT_SOURCE_DIR}/tests/fixtures/precompiled.cpp)
            target_compile_options(tv2_test_pch PRIVATE ${TV2_EDITION_FLAGS} ${TV2_TEST_FLAG_LIST})
            target_compile_definitions(tv2_test_pch PRIVATE _REENTRANT)
            target_link_libraries(tv2_test_pch PRIVATE GTest::gtest)
            target_precompile_headers(tv2_test_pch PRIVATE ${TV2_TEST_PRECOMPILED})
        endif()
        target_precompile_headers(${target} REUSE_FROM tv2_test_pch)
    endif()
    if(TV2_HAS_LLD AND type STREQUAL "EXECUTABLE")
        target_link_options(${target} PRIVATE -fuse-ld=lld)
    endif()
    # Cases run as processes of their own under TV2_TEST_PER_CASE and as children of their program:
    # a position-dependent program starts without applying its hundreds of thousands of relative
    # relocations, which was a third of its start.
    if(type STREQUAL "EXECUTABLE")
        target_link_options(${target} PRIVATE -no-pie)
    endif()
    # Benchmarks are no test programs: the check of the test programs' code leaves them out.
    if(NOT target MATCHES "^bench_")
        set_property(GLOBAL APPEND PROPERTY TV2_TEST_CODE_TARGETS ${target})
    endif()
endfunction()

# The expression that names a file of the build tree (a path in it, or a generator expression
# giving one) in a test's compile definition: tv2test::built resolves it where the test runs.
function(tv2_built_path out_var path)
    set(${out_var} "tv2test::built(\"$<PATH:RELATIVE_PATH,${path},${PROJECT_BINARY_DIR}>\")" PARENT_SCOPE)
endfunction()

# tv2_window_program(<name> <suite> SOURCES ... [LINK ...] [LINK_OPTIONS ...] [ARTIFACTS])
# A program that shows the engine in a real window over the SDL host, one per edition
# (<name>_<edition>), built before the suite's program of that edition, which finds it at
# <NAME>_PROGRAM (with ARTIFACTS, the folder for what it writes at <NAME>_ARTIFACTS).
function(tv2_window_program name suite)
    cmake_parse_arguments(A "ARTIFACTS" "" "SOURCES;LINK;LINK_OPTIONS" ${ARGN})
    string(TOUPPER ${name} upper)
    foreach(ed IN LISTS TV2_EDITIONS)
        set(p ${name}_${ed})
        add_executable(${p} ${A_SOURCES})
        target_compile_definitions(${p} PRIVATE TV2_EDITION=${TV2_EDITION_NUMBER_${ed}}
                                                TV2_EDITION_QM=${TV2_EDITION_NUMBER_${ed}} TV2_EDITION_WORD="${ed}")
        target_include_directories(${p} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/engine
                                                ${PROJECT_SOURCE_DIR}/winport/include)
        tv2_link_layers(${p} ${ed} ${TV2_PORT_AREAS} ${TV2_ENGINE_AREAS} app host)
        target_link_libraries(${p} PRIVATE launcher_core tv2_fixtures ${A_LINK} PkgConfig::SDL2)
        if(A_LINK_OPTIONS)
            target_link_options(${p} PRIVATE ${A_LINK_OPTIONS})
        endif()
        tv2_built_path(built_program $<TARGET_FILE:${p}>)
        target_compile_definitions(test_engine_${suite}_${ed} PRIVATE "${upper}_PROGRAM=${built_program}")
        if(A_ARTIFACTS)
            tv2_built_path(built_artifacts ${CMAKE_CURRENT_BINARY_DIR}/artifacts-${ed})
            target_compile_definitions(test_engine_${suite}_${ed} PRIVATE "${upper}_ARTIFACTS=${built_artifacts}")
        endif()
        add_dependencies(test_engine_${suite}_${ed} ${p})
    endforeach()
endfunction()

# Run once every target is added (deferred to the end of the top folder): a non-sanitizer build
# lists its test programs for the check that none links sanitized code (tests/cmake).
function(_tv2_test_code_finish)
    get_property(targets GLOBAL PROPERTY TV2_TEST_CODE_TARGETS)
    set(programs "")
    foreach(t IN LISTS targets)
        get_target_property(type ${t} TYPE)
        if(type STREQUAL "EXECUTABLE")
            list(APPEND programs "$<TARGET_FILE:${t}>")
        endif()
    endforeach()
    file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/test-programs.txt CONTENT "$<JOIN:${programs},\n>\n")
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _tv2_test_code_finish)

# tv2_area(<area> LAYER <layer> [EDITION_NEUTRAL] [EDITION_LINK ...] [LINK ...])
# One library per source folder whose sources come from the folder's sources_*.cmake files, so
# that work on different topics of one folder never edits the same list. Each list file appends
# to AREA_SOURCES (and may append to AREA_TV2_SOURCES, AREA_QM_SOURCES, AREA_EDITION_LINK,
# AREA_LINK). A folder without list files makes no library.
macro(tv2_area area)
    cmake_parse_arguments(AREA_ARG "EDITION_NEUTRAL" "LAYER" "EDITION_LINK;LINK" ${ARGN})
    set(AREA_NEUTRAL "")
    if(AREA_ARG_EDITION_NEUTRAL)
        set(AREA_NEUTRAL EDITION_NEUTRAL)
    endif()
    set(AREA_SOURCES "")
    set(AREA_TV2_SOURCES "")
    set(AREA_QM_SOURCES "")
    set(AREA_EDITION_LINK ${AREA_ARG_EDITION_LINK})
    set(AREA_LINK ${AREA_ARG_LINK})
    file(GLOB area_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sources_*.cmake)
    list(SORT area_lists)
    foreach(list_file IN LISTS area_lists)
        include(${list_file})
    endforeach()
    if(AREA_SOURCES OR AREA_TV2_SOURCES OR AREA_QM_SOURCES)
        tv2_edition_library(${area} LAYER ${AREA_ARG_LAYER} ${AREA_NEUTRAL} SOURCES ${AREA_SOURCES}
                            TV2_SOURCES ${AREA_TV2_SOURCES} QM_SOURCES ${AREA_QM_SOURCES}
                            EDITION_LINK ${AREA_EDITION_LINK} LINK ${AREA_LINK})
    endif()
endmacro()

# tv2_test_area(<label> [EDITION_LINK ...] [LINK ...])
# The test suite of one tests/ folder, its sources from the folder's tests_*.cmake files (each
# appends to TEST_SOURCES and may append to TEST_ONCE_SOURCES, TEST_EDITION_LINK, TEST_LINK,
# TEST_EXTRA_LABELS). TEST_ONCE_SOURCES names the sources compiled once for both editions.
macro(tv2_test_area label)
    cmake_parse_arguments(TEST_ARG "" "" "EDITION_LINK;LINK" ${ARGN})
    set(TEST_SOURCES "")
    set(TEST_ONCE_SOURCES "")
    set(TEST_EDITION_LINK ${TEST_ARG_EDITION_LINK})
    set(TEST_LINK ${TEST_ARG_LINK})
    set(TEST_EXTRA_LABELS "")
    file(GLOB test_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests_*.cmake)
    list(SORT test_lists)
    foreach(list_file IN LISTS test_lists)
        include(${list_file})
    endforeach()
    if(TEST_SOURCES OR TEST_ONCE_SOURCES)
        list(REMOVE_DUPLICATES TEST_EXTRA_LABELS)
        tv2_test_suite(${label} SOURCES ${TEST_SOURCES} ONCE_SOURCES ${TEST_ONCE_SOURCES} EDITION_LINK ${TEST_EDITION_LINK} LINK ${TEST_LINK}
                       EXTRA_LABELS ${TEST_EXTRA_LABELS})
    endif()
endmacro()

# tv2_whole_process_test(<label>): under TV2_TEST_PER_CASE, the suite's programs once more, each run
# whole in one process, so that a case that leans on what an earlier one left behind fails there
# too. Otherwise each program is already one test that runs it whole.
function(tv2_whole_process_test label)
    if(NOT TV2_TEST_PER_CASE)
        return()
    endif()
    foreach(ed IN LISTS TV2_EDITIONS)
        set(t test_${label}_${ed})
        string(REPLACE "-" "_" t ${t})
        add_test(NAME ${ed}.${label}.whole_process COMMAND ${t})
        set_tests_properties(${ed}.${label}.whole_process PROPERTIES LABELS ${label} TIMEOUT 3600)
    endforeach()
endfunction()

# Every port area, in the order their libraries are made (a later one may link an earlier one).
set(TV2_PORT_AREAS winport_core winport_kernel32 winport_crt winport_native winport_original winport_ole32
    winport_user32 winport_gdi32 winport_winmm winport_wsock32 winport_advapi32
    winport_ddraw winport_dsound winport_bink)
# Every engine area, in the order engine/CMakeLists.txt makes them. The areas call each other both
# ways, so a program of the whole engine links all of them as one group.
set(TV2_ENGINE_AREAS engine_foundation engine_com engine_files engine_graphics engine_objects engine_save
    engine_game engine_rules engine_map engine_houses engine_locomotion engine_rmg engine_techno engine_display
    engine_effects engine_combat engine_units engine_input engine_buildings engine_triggers engine_mxaudio engine_sound
    engine_movies engine_lobby engine_session engine_net engine_online engine_enhancements engine_harness engine_gadgets
    engine_ownerdraw engine_frontend engine_screens)
