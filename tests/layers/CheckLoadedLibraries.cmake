# Lists what PROGRAM loads (ldd) and checks that MUST is among it and MUST_NOT
# is not.
execute_process(COMMAND ldd ${PROGRAM} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd failed: ${err}")
endif()
if(NOT out MATCHES "${MUST}")
  message(FATAL_ERROR "${PROGRAM} does not load ${MUST}:\n${out}")
endif()
if(out MATCHES "${MUST_NOT}")
  message(FATAL_ERROR "${PROGRAM} loads ${MUST_NOT}:\n${out}")
endif()
