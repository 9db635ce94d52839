# Runs one libFuzzer target the same way every time: its seeds (and a scratch corpus that
# starts empty) are replayed, then RUNS mutations follow from the random seed SEED. SECONDS
# only guards against a target that has become very slow; a run cut by it still passes unless
# it found a fault.
file(REMOVE_RECURSE ${CORPUS})
file(MAKE_DIRECTORY ${CORPUS})
set(dirs ${CORPUS})
if(SEEDS AND EXISTS ${SEEDS})
  list(APPEND dirs ${SEEDS})
endif()
execute_process(
  COMMAND ${FUZZER} -seed=${SEED} -runs=${RUNS} -max_total_time=${SECONDS} -rss_limit_mb=2048 -timeout=30
          -print_final_stats=1 ${dirs}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fuzz target ${FUZZER} failed with ${rc}")
endif()
