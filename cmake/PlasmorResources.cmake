# The application finds its own resources from its executable's folder, in
# Data/Resources beside it (where an installed copy keeps them too).
# plasmor_copy_resources(<target>) puts a fresh copy of resources/ there
# after each build of the target.
function(plasmor_copy_resources target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/resources
            $<TARGET_FILE_DIR:${target}>/Data/Resources
    VERBATIM)
endfunction()

# The print service's scripts run in zuvorodaScriptRunner, which the client
# takes from its program's folder only (a path of the build compiled in would
# let whoever makes that folder again plant a runner there).
# plasmor_place_script_runner(<target>) puts a fresh copy of it beside the
# target, an executable made in the calling folder.
function(plasmor_place_script_runner target)
  set(runner ${CMAKE_CURRENT_BINARY_DIR}/zuvorodaScriptRunner)
  add_custom_command(OUTPUT ${runner}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:zuvorodaScriptRunner> ${runner}
    DEPENDS zuvorodaScriptRunner
    VERBATIM)
  add_custom_target(${target}ScriptRunner DEPENDS ${runner})
  add_dependencies(${target} ${target}ScriptRunner)
endfunction()
