# Runs one libFuzzer target for a few seconds over a scratch corpus.
file(REMOVE_RECURSE ${CORPUS})
file(MAKE_DIRECTORY ${CORPUS})
set(dirs ${CORPUS})
if(SEEDS AND EXISTS ${SEEDS})
  list(APPEND dirs ${SEEDS})
endif()
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 ${dirs}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fuzz target ${FUZZER} failed with ${rc}")
endif()
