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
