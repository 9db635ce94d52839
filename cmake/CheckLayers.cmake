# Include layering: a folder never includes a folder that lies above it. Runs at configure
# time (included by the top-level CMakeLists) and as a test
# (cmake -DORV_ROOT=<repo> -P cmake/CheckLayers.cmake), so a new include fails either way.
#
# Each rule: <folder>:<folders above it, separated by |>.
set(ORV_LAYER_RULES
  "platform:system|sound|efcfords|user|program"
  "sound:system|efcfords|user|program"
  "system:efcfords|user|program"
  "efcfords:user|program"
  "user:program")

# Inside user/, the game's layers from the bottom up (the order user/CMakeLists.txt reads
# them in). Folders in one entry joined by "|" may include each other; folders joined by ","
# lie beside each other and include neither the other. A lower layer that needs a higher
# one declares a hook in its own header, and user/main installs it.
set(ORV_USER_LAYERS
  "common"        # the master tables
  "item"          # the item table and bag (the save block holds the bag)
  "state"         # flags, counters, the save block, battle values and entry record, the map name
  "character"     # the party and the monsters, without their models
  "backup"        # the save and load flow
  "framework"     # the part system, the front-end display, the hooks
  "rules"         # item use and field magic, achievements, the battle rules
  "egs|2d"        # staging
  "menu"          # windows, widgets and layouts
  "scribwell"     # the name entry part, which the field's camp state calls
  "script"        # the script machine, flow commands, event manager and cast list
  "world,battle"  # the field and the battle, each without the other
  "event"         # the command families and the cut-scene part
  "part|title"    # the front-end parts, the world part and the wayfowl menu parts
  "viewer"        # the developer viewers (parts 40-42)
  "debug"         # debug tools
  "main")         # the composition root: part registry, hooks, command families

list(LENGTH ORV_USER_LAYERS _orv_user_layer_count)
math(EXPR _orv_user_last "${_orv_user_layer_count} - 1")
foreach(i RANGE ${_orv_user_last})
  list(GET ORV_USER_LAYERS ${i} entry)
  string(REGEX REPLACE "[|,]" ";" members "${entry}")
  set(above "")
  if(i LESS _orv_user_last)
    math(EXPR next "${i} + 1")
    foreach(j RANGE ${next} ${_orv_user_last})
      list(GET ORV_USER_LAYERS ${j} higher)
      string(REGEX REPLACE "[|,]" ";" higher "${higher}")
      list(APPEND above ${higher})
    endforeach()
  endif()
  foreach(folder IN LISTS members)
    set(rule_above ${above})
    if(entry MATCHES ",")
      set(beside ${members})
      list(REMOVE_ITEM beside ${folder})
      list(APPEND rule_above ${beside})
    endif()
    if(rule_above)
      list(TRANSFORM rule_above PREPEND "user/")
      list(JOIN rule_above "|" rule_above)
      list(APPEND ORV_LAYER_RULES "user/${folder}:${rule_above}")
    endif()
  endforeach()
endforeach()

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
