# Compiles noinit_probe.cpp with every supported compiler at -O0 to -O3 with the project's flags
# for that compiler, and runs each program. Run by ctest with -DPROBES=<compiler|flags;...>
# -DSOURCE= -DROOT= -DWORK=.
foreach(probe IN LISTS PROBES)
    string(REPLACE "|" ";" parts "${probe}")
    list(POP_FRONT parts compiler)
    string(REPLACE "," ";" flags "${parts}")
    get_filename_component(name ${compiler} NAME)
    foreach(level -O0 -O1 -O2 -O3)
        set(program ${WORK}/noinit_probe_${name}${level})
        execute_process(
            COMMAND ${compiler} -std=c++20 ${level} ${flags} -I${ROOT} -I${ROOT}/engine -I${ROOT}/winport/include
                    ${SOURCE} -o ${program}
            RESULT_VARIABLE built ERROR_VARIABLE errors)
        if(NOT built EQUAL 0)
            message(FATAL_ERROR "${name} ${level}: the probe does not compile:\n${errors}")
        endif()
        execute_process(COMMAND ${program} RESULT_VARIABLE ran OUTPUT_VARIABLE said)
        if(NOT ran EQUAL 0)
            message(FATAL_ERROR "${name} ${level} ${flags}: stores before a NoInitClass constructor are lost:\n${said}")
        endif()
        message(STATUS "${name} ${level} ${flags}: kept")
    endforeach()
endforeach()
