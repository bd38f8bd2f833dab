# How a library's GoogleTest executable and a reader's fuzz target join the build.

# plasmor_add_gtest(<target>): registers an existing test executable with
# ctest and gives it the test-data folder, the shared test headers and
# GoogleTest. The ctest entry runs all of the executable's cases in one
# process: a process per case would pay the sanitizers' start-up a thousand
# times. GoogleTest's headers are precompiled once, by the first executable,
# and shared by the others. The sources are compiled as unity builds: most of
# a test source's compile time goes to the inline and template code of the
# headers it shares with its neighbours, which a batch compiles once.
# AGAIN_WITH <suffix> <VAR=value>... registers the executable a second time, as
# <target><suffix>, with those environment variables set; AGAIN_ONLY <filter>
# limits that second run to the cases a GoogleTest filter names (those whose
# path differs under the second environment).
# QT says the executable uses Qt, whose users compile with -fPIC: those share
# a precompiled header of their own, as one built without it does not fit;
# those of the widgets, one that holds Qt's headers too.
# RUN_UNDER <command>... runs the executable through that command (a virtual
# display, say: PLASMOR_VIRTUAL_DISPLAY).
# ENVIRONMENT <VAR=value>... sets those variables for every run.
# SHARDS <n> splits the cases over n ctest entries, <target>.1 to <target>.n
# (GoogleTest's sharding), so that spare cores run a long executable's cases
# at once; each shard pays only the executable's start again.
# COST <n> orders a clean build's run, longest first, where the default (100
# on a display of its own, else 0) does not.
# The command that runs a test on a virtual display of its own, for tests
# that need a real one (windows, the web engine); empty without xvfb-run.
find_program(XVFB_RUN xvfb-run)
if(NOT XVFB_RUN AND DEFINED ENV{CI})
  message(FATAL_ERROR "xvfb-run is missing: the tests of windows need a virtual display")
endif()
set(PLASMOR_VIRTUAL_DISPLAY)
if(XVFB_RUN)
  set(PLASMOR_VIRTUAL_DISPLAY ${XVFB_RUN} -a -s "-screen 0 1024x1280x24")
endif()
# The same for tests that show web pages: the web engine's sandbox, without
# which the screens show none, does not start for the superuser, so these run
# as an unprivileged user when CI runs as root.
set(PLASMOR_VIRTUAL_DISPLAY_UNPRIVILEGED ${PROJECT_SOURCE_DIR}/tests/run-unprivileged ${PLASMOR_VIRTUAL_DISPLAY})
# The software GL driver compiles every shader with LLVM at each start, a
# quarter of a short window test's time, unless it finds it in its cache. The
# cache lives in the build tree, kept from one test to the next (the tests'
# own cache folders go with each test). The unprivileged user has one of its
# own: the driver's index file, made by the superuser, would be closed to it.
set(PLASMOR_SHADER_CACHE ${PROJECT_BINARY_DIR}/tests/shader-cache)
set(PLASMOR_SHADER_CACHE_UNPRIVILEGED ${PROJECT_BINARY_DIR}/tests/shader-cache-unprivileged)
file(MAKE_DIRECTORY ${PLASMOR_SHADER_CACHE} ${PLASMOR_SHADER_CACHE_UNPRIVILEGED})
file(CHMOD ${PLASMOR_SHADER_CACHE_UNPRIVILEGED} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_WRITE GROUP_EXECUTE WORLD_READ WORLD_WRITE WORLD_EXECUTE)

# The tests' own code does little work: unoptimised it compiles in half the
# time, while the libraries under test keep the build's optimisation. Its
# line tables cost a seventh of its compile; a sanitizer's report still names
# the test's functions, and the libraries' frames keep their lines. The
# undefined-behaviour checks double the compile of the tests' own code; the
# libraries under test keep them, and the address checker still watches the
# tests' own memory. Its guard of each block's locals, up to a fifth of a
# test source's compile (every assertion makes a block of temporaries), stays
# on in the libraries, where a reference outliving its object is a fault to
# find.
set(PLASMOR_TEST_OPTIONS -O0 -g0 -fno-sanitize=undefined -fno-sanitize-address-use-after-scope)

function(plasmor_add_gtest target)
  cmake_parse_arguments(T "QT" "AGAIN_ONLY;SHARDS;COST" "AGAIN_WITH;RUN_UNDER;ENVIRONMENT" ${ARGN})
  target_link_libraries(${target} PRIVATE GTest::gtest_main GTest::gmock)
  target_compile_definitions(${target} PRIVATE PLASMOR_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  set(pch_property PLASMOR_TEST_PCH_OWNER)
  if(T_QT)
    set(pch_property PLASMOR_QT_TEST_PCH_OWNER)
  endif()
  plasmor_uses_qt_widgets(${target} widgets)
  if(widgets)
    # Tests of the screens also share the precompiled Qt headers.
    if(NOT TARGET plasmorQtTestHeaders)
      plasmor_add_qt_headers(plasmorQtTestHeaders OPTIONS ${PLASMOR_TEST_OPTIONS}
        HEADERS <gtest/gtest.h> <gmock/gmock.h>)
      target_link_libraries(plasmorQtTestHeaders PRIVATE GTest::gtest GTest::gmock)
    endif()
    target_precompile_headers(${target} REUSE_FROM plasmorQtTestHeaders)
  else()
    get_property(pch_owner GLOBAL PROPERTY ${pch_property})
    if(pch_owner)
      target_precompile_headers(${target} REUSE_FROM ${pch_owner})
    else()
      target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
      set_property(GLOBAL PROPERTY ${pch_property} ${target})
    endif()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
  target_compile_options(${target} PRIVATE ${PLASMOR_TEST_OPTIONS})
  # The GL driver's own leaks are no finding of ours. The leak checker's
  # thread walk at exit crashed now and then ("Tracer caught signal 11"):
  # this compiler's runtime takes a thread-storage block whose address happens
  # to match an old C library's header layout for one and reads past it, so
  # that guess is switched off; and the software driver rasterises on the
  # calling thread, leaving fewer threads alive at exit.
  set(shader_cache ${PLASMOR_SHADER_CACHE})
  if("${T_RUN_UNDER}" STREQUAL "${PLASMOR_VIRTUAL_DISPLAY_UNPRIVILEGED}")
    set(shader_cache ${PLASMOR_SHADER_CACHE_UNPRIVILEGED})
  endif()
  set(env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:intercept_tls_get_addr=0" LP_NUM_THREADS=0
          MESA_SHADER_CACHE_DIR=${shader_cache} ${T_ENVIRONMENT})
  # Tests on a display of their own run the program's windows and take the
  # longest: a clean build's run, which has no times of an earlier one to go
  # by, starts them first rather than leaving one to run alone at the end.
  # They spend about a third of their time waiting on the program: `make
  # test` gives ctest a display a core and a job more than cores, so that a
  # test without a display runs beside them.
  set(cost 0)
  set(displays)
  if(T_RUN_UNDER)
    set(cost 100)
    set(displays displays:1)
  endif()
  if(T_COST)
    set(cost ${T_COST})
  endif()
  if(T_SHARDS)
    foreach(shard RANGE 1 ${T_SHARDS})
      math(EXPR index "${shard} - 1")
      add_test(NAME ${target}.${shard} COMMAND ${T_RUN_UNDER} $<TARGET_FILE:${target}> --gtest_brief=1)
      set_tests_properties(${target}.${shard} PROPERTIES COST ${cost} RESOURCE_GROUPS "${displays}"
        ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${index}")
    endforeach()
  else()
    add_test(NAME ${target} COMMAND ${T_RUN_UNDER} $<TARGET_FILE:${target}> --gtest_brief=1)
    set_tests_properties(${target} PROPERTIES COST ${cost} RESOURCE_GROUPS "${displays}" ENVIRONMENT "${env}")
  endif()
  if(T_AGAIN_WITH)
    list(POP_FRONT T_AGAIN_WITH suffix)
    set(filter)
    if(T_AGAIN_ONLY)
      set(filter --gtest_filter=${T_AGAIN_ONLY})
    endif()
    add_test(NAME ${target}${suffix} COMMAND ${target} --gtest_brief=1 ${filter})
    set_tests_properties(${target}${suffix} PROPERTIES ENVIRONMENT "${env};${T_AGAIN_WITH}")
  endif()
endfunction()

# plasmor_add_fuzzer(<name> SOURCE <file> LIBRARIES <lib>... CORPUS <folder under tests/data>)
# The source defines LLVMFuzzerTestOneInput. With PLASMOR_FUZZ it becomes a
# libFuzzer executable <name>; in the test build, a ctest entry <name>Corpus
# replays every file of the corpus through the same function. Both know the
# source tree as PLASMOR_SOURCE_DIR (__FILE__ may be relative under ccache).
function(plasmor_add_fuzzer name)
  cmake_parse_arguments(F "" "SOURCE;CORPUS" "LIBRARIES" ${ARGN})
  set(corpus "${PROJECT_SOURCE_DIR}/tests/data/${F_CORPUS}")
  if(PLASMOR_FUZZ)
    add_executable(${name} ${F_SOURCE})
    target_link_libraries(${name} PRIVATE ${F_LIBRARIES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE PLASMOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  elseif(PLASMOR_TESTS)
    if(NOT TARGET FuzzCorpusReplay)
      # One replay driver for every reader's corpus, compiled once.
      add_library(FuzzCorpusReplay OBJECT ${PROJECT_SOURCE_DIR}/tests/fuzz/FuzzCorpusReplay.cpp)
    endif()
    add_executable(${name}Replay ${F_SOURCE} $<TARGET_OBJECTS:FuzzCorpusReplay>)
    target_link_libraries(${name}Replay PRIVATE ${F_LIBRARIES})
    target_include_directories(${name}Replay PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name}Replay PRIVATE PLASMOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    add_test(NAME ${name}Corpus COMMAND ${name}Replay "${corpus}")
  endif()
endfunction()
