# Runs a content tool on a bad source: it must fail, name the fault and
# give its exit status.
if(MODE)
    set(args "${MODE}")
endif()
execute_process(
    COMMAND "${RUN}" "${TOOL}" ${args} "Z:${SOURCE}" "Z:${OUT}" "Z:${OUT}/entries.xml"
    RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
if(result EQUAL 0)
    message(FATAL_ERROR "${TOOL} accepted ${SOURCE}")
endif()
get_filename_component(name "${TOOL}" NAME)
foreach(expected IN ITEMS "${MESSAGE}" "wine-tool: ${name} failed with exit status")
    string(FIND "${errors}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${TOOL} failed without '${expected}':\n${errors}")
    endif()
endforeach()
if(EXISTS "${OUT}/entries.xml")
    message(FATAL_ERROR "${TOOL} wrote entries for a bad source")
endif()
