# A built level: its dump is its source without the comment lines, and
# building the dump gives the same bytes.
execute_process(COMMAND "${RUN}" "${TOOL}" --dump "Z:${LEVEL}"
    OUTPUT_VARIABLE dump ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "--dump failed:\n${errors}")
endif()
file(READ "${SOURCE}" text)
string(REGEX REPLACE "\n#[^\n]*" "" text "\n${text}")
string(SUBSTRING "${text}" 1 -1 text)
if(NOT dump STREQUAL text)
    file(WRITE "${OUT}.txt" "${dump}")
    message(FATAL_ERROR "the dump ${OUT}.txt differs from ${SOURCE}")
endif()
file(WRITE "${OUT}.txt" "${dump}")
execute_process(COMMAND "${RUN}" "${TOOL}" build "Z:${OUT}.txt" "Z:${OUT}.dat"
    ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "building the dump failed:\n${errors}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${LEVEL}" "${OUT}.dat" RESULT_VARIABLE different)
if(different)
    message(FATAL_ERROR "the dump of ${LEVEL} builds other bytes: ${OUT}.dat")
endif()
