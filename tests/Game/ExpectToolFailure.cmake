# Runs a content tool on a bad source: it must fail and name the fault.
if(MODE)
    set(args "${MODE}")
endif()
execute_process(
    COMMAND "${RUN}" "${TOOL}" ${args} "Z:${SOURCE}" "Z:${OUT}" "Z:${OUT}/entries.xml"
    RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
if(result EQUAL 0)
    message(FATAL_ERROR "${TOOL} accepted ${SOURCE}")
endif()
string(FIND "${errors}" "${MESSAGE}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${TOOL} failed without '${MESSAGE}':\n${errors}")
endif()
if(EXISTS "${OUT}/entries.xml")
    message(FATAL_ERROR "${TOOL} wrote entries for a bad source")
endif()
