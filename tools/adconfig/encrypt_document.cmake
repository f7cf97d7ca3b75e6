# cmake -DTOOL=<stringcipher> -DIN=<plain file> -DOUT=<cipher file> -P encrypt_document.cmake
# Encrypts one document with the app's pass phrase; a failed run leaves no output.
execute_process(COMMAND ${TOOL} encrypt ${IN} OUTPUT_FILE ${OUT}.tmp RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE ${OUT}.tmp)
  message(FATAL_ERROR "encrypting ${IN} failed (${rc})")
endif()
file(RENAME ${OUT}.tmp ${OUT})
