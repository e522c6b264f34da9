# Builds a bad level source: the tool fails, names the place, and removes
# the level file an earlier build left.
file(WRITE "${OUT}" "stale")
execute_process(COMMAND "${RUN}" "${TOOL}" build "Z:${SOURCE}" "Z:${OUT}"
    RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
if(result EQUAL 0)
    message(FATAL_ERROR "${TOOL} accepted ${SOURCE}")
endif()
string(FIND "${errors}" "${MESSAGE}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${TOOL} failed without '${MESSAGE}':\n${errors}")
endif()
if(EXISTS "${OUT}")
    message(FATAL_ERROR "${TOOL} left ${OUT} behind")
endif()
