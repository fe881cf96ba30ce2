# Fails when docs/content-reference.md is not what `tornado --list-types` prints today.
# Run as: cmake -DTORNADO=<binary> -DREFERENCE=<file> -DGENERATED=<scratch file> -P check_content_reference.cmake
execute_process(COMMAND "${TORNADO}" --list-types --format markdown
                OUTPUT_FILE "${GENERATED}" RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tornado --list-types failed (${status}): ${errors}")
endif()
if(NOT EXISTS "${REFERENCE}")
  message(FATAL_ERROR "${REFERENCE} is missing: run scripts/content-reference and commit it")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${REFERENCE}" "${GENERATED}" RESULT_VARIABLE differs)
if(differs)
  set(changes "")
  find_program(DIFF diff)
  if(DIFF)
    execute_process(COMMAND "${DIFF}" -u "${REFERENCE}" "${GENERATED}" OUTPUT_VARIABLE changes)
  endif()
  message(FATAL_ERROR "docs/content-reference.md is stale: run scripts/content-reference and commit the result.\n"
                      "${changes}")
endif()
