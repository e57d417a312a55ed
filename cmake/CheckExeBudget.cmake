# Run by `cpack` before it zips the shipped program: the staged dunmoral.exe keeps within its
# budget, so that no package of a program that outgrew it is made.
file(GLOB_RECURSE staged_exe "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/dunmoral.exe")
if(NOT staged_exe)
    message(FATAL_ERROR "No dunmoral.exe is staged in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
execute_process(
    COMMAND bash ${CPACK_DUNMORAL_EXE_SIZE_CHECK} ${staged_exe} ${CPACK_DUNMORAL_EXE_BUDGET_BYTES}
            ${CPACK_DUNMORAL_EXE_MAP}
    RESULT_VARIABLE over_budget)
if(over_budget)
    message(FATAL_ERROR "dunmoral.exe is above its budget; no package is made")
endif()
