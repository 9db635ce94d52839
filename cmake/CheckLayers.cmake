# Include layering: a folder never includes a folder that lies above it. Runs at configure
# time (included by the top-level CMakeLists) and as a test
# (cmake -DORV_ROOT=<repo> -P cmake/CheckLayers.cmake), so a new include fails either way.
#
# Each rule: <folder>:<folders above it, separated by |>.
set(ORV_LAYER_RULES
  "platform:system|sound|user|program"
  "sound:system|user|program"
  "system:user|program"
  "user:program")

function(orv_check_include_layers root)
  set(faults "")
  foreach(rule IN LISTS ORV_LAYER_RULES)
    string(REPLACE ":" ";" parts "${rule}")
    list(GET parts 0 folder)
    list(GET parts 1 above)
    file(GLOB_RECURSE files "${root}/${folder}/*.h" "${root}/${folder}/*.hpp"
         "${root}/${folder}/*.cpp" "${root}/${folder}/*.c" "${root}/${folder}/*.inc")
    foreach(file IN LISTS files)
      file(STRINGS "${file}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${above})/")
      foreach(hit IN LISTS hits)
        file(RELATIVE_PATH rel "${root}" "${file}")
        string(STRIP "${hit}" hit)
        string(APPEND faults "\n  ${rel}: ${hit}")
      endforeach()
    endforeach()
  endforeach()
  if(faults)
    message(FATAL_ERROR "Includes from a lower layer into a higher one:${faults}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  orv_check_include_layers("${ORV_ROOT}")
endif()
