# Runs one libFuzzer target the same way every time: its seeds (and a scratch corpus that
# starts empty) are replayed, then RUNS mutations follow from the random seed SEED.
# No clock bounds the run: a loaded machine makes it slower, never shorter, so every run of the
# same code tries the same inputs (ctest's own time limit is the only guard). INPUT_SECONDS,
# the limit for a single input, is far above what any input takes. Mutations are not drawn from
# the values the target compared (-use_cmp=0): those include heap addresses, which differ from
# run to run and would send two runs of the same code down different inputs.
file(REMOVE_RECURSE ${CORPUS})
file(MAKE_DIRECTORY ${CORPUS})
set(dirs ${CORPUS})
if(SEEDS AND EXISTS ${SEEDS})
  list(APPEND dirs ${SEEDS})
endif()
execute_process(
  COMMAND ${FUZZER} -seed=${SEED} -runs=${RUNS} -use_cmp=0 -rss_limit_mb=2048 -timeout=${INPUT_SECONDS}
          -print_final_stats=1 ${dirs}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fuzz target ${FUZZER} failed with ${rc}")
endif()
