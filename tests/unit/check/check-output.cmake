# Runs TOOL with ARGS (arguments separated by "|") and checks its exit code against EXPECTED_RC
# and, when EXPECTED names a file, its standard output against that file byte for byte; likewise
# its standard error when EXPECTED_ERRORS names a file. A cross-built TOOL runs under EMULATOR; a
# Windows program's CR LF line ends count as LF, and the lines Wine itself writes to standard error
# (when it makes its prefix, say) are not the program's.
string(REPLACE "|" ";" arguments "${ARGS}")
execute_process(COMMAND ${EMULATOR} ${TOOL} ${arguments}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
if(NOT rc EQUAL EXPECTED_RC)
  message(FATAL_ERROR "exit code ${rc}, expected ${EXPECTED_RC}\nstdout:\n${output}\nstderr:\n${errors}")
endif()
if(EMULATOR)
  string(REPLACE "\r\n" "\n" output "${output}")
  string(REPLACE "\r\n" "\n" errors "${errors}")
  string(REGEX REPLACE "(wine[a-z]*: |[0-9a-f]+:(fixme|err|warn|trace):)[^\n]*\n" "" errors
         "${errors}")
endif()
if(EXPECTED)
  file(READ ${EXPECTED} expected)
  if(NOT output STREQUAL expected)
    message(FATAL_ERROR "output differs from ${EXPECTED}:\n${output}")
  endif()
endif()
if(EXPECTED_ERRORS)
  file(READ ${EXPECTED_ERRORS} expected)
  if(NOT errors STREQUAL expected)
    message(FATAL_ERROR "standard error differs from ${EXPECTED_ERRORS}:\n${errors}")
  endif()
endif()
