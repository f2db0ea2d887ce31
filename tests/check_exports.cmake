# Fails unless LIBRARY exports the seven public functions and nothing else.
execute_process(COMMAND ${NM} --dynamic --defined-only --format=just-symbols ${LIBRARY}
  OUTPUT_VARIABLE symbols OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" symbols "${symbols}")
list(SORT symbols)
set(expected KRV_Create KRV_Destroy KRV_GetAPIExt KRV_GetFourCCFromKRVFormat KRV_InitFrame KRV_InitFrameBuffer
  KRV_Transform)
if(NOT symbols STREQUAL expected)
  message(FATAL_ERROR "The library exports: ${symbols}")
endif()
