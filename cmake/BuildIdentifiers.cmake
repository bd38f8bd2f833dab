# Writes the source file that defines the build identifiers (vxVersion.h).
# Run as: cmake -DSOURCE_DIR=<checkout> -DOUTPUT=<file.cpp> -P BuildIdentifiers.cmake
#
# The moment is the build's, in UTC and to the minute, or SOURCE_DATE_EPOCH
# when that is set (string(TIMESTAMP) honours it). The file is rewritten only
# when its content changes, so builds within one minute do not relink.

string(TIMESTAMP now "%s" UTC)
# Every later TIMESTAMP reads the same moment.
set(ENV{SOURCE_DATE_EPOCH} "${now}")
string(TIMESTAMP cut "%Y%m%d%H%M" UTC)
string(TIMESTAMP date "%Y %m %d %H %M" UTC)
string(TIMESTAMP second_of_minute "%S" UTC)
# The minute the cut names, so that all identifiers name one moment.
math(EXPR build_time "${now} - ${second_of_minute}")

set(commit "0000000000000000000000000000000000000000")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse HEAD
                  WORKING_DIRECTORY "${SOURCE_DIR}"
                  OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE result ERROR_QUIET)
  if(result EQUAL 0 AND head MATCHES "^[0-9a-f]+$")
    string(LENGTH "${head}" head_length)
    if(head_length EQUAL 40)
      set(commit "${head}")
    endif()
  endif()
endif()

set(content "// Written by cmake/BuildIdentifiers.cmake for every build; do not edit.
#include \"Components/Base/Root/vxVersion.h\"

extern \"C\" {
char gCutIdentifier[13] = \"${cut}\";
const char gBuildDate[] = \"${date}\";
const char gBuildCommitID[] = \"${commit}\";
const int32_t gBuildTime = ${build_time};
}
")

set(previous "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
endif()
if(NOT previous STREQUAL content)
  file(WRITE "${OUTPUT}" "${content}")
endif()
