# The suites' options on configures of the whole tree with tools hidden: a
# suite left AUTO whose tools are missing is left out with one status line
# naming the Debian packages, and the configure goes on; asked ON, the
# configure fails with that line. GoogleTest and Google Benchmark are hidden
# with CMAKE_DISABLE_FIND_PACKAGE_<name>, a browser tool by naming a file
# that is not there.
#   cmake -DCMAKE=<cmake> -DSOURCE_DIR=<dir> -DWORK_DIR=<dir>
#         -DGENERATOR=<generator> -DCXX=<compiler> -P configure_check.cmake
cmake_minimum_required(VERSION 3.25)

set(no_gtest -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON)
set(no_benchmark -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
set(no_chromium -DQUORVEL_CHROMIUM=${WORK_DIR}/missing/chromium)
set(no_npm -DQUORVEL_NPM=${WORK_DIR}/missing/npm)
set(failures "")

# check(<name> PASS|FAIL LINES <text>... [BUILT <dir>...] [NOT_BUILT <dir>...]
#       ARGS <configure arguments>...): each of LINES is said exactly once;
# BUILT and NOT_BUILT are folders of the source tree that the configure must
# add, or must leave out.
function(check name outcome)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LINES;BUILT;NOT_BUILT;ARGS")
  set(build ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${build})
  execute_process(COMMAND ${CMAKE} -S ${SOURCE_DIR} -B ${build} -G ${GENERATOR}
                          -DCMAKE_CXX_COMPILER=${CXX} ${arg_ARGS}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(problems "")
  if(outcome STREQUAL "PASS" AND NOT status EQUAL 0)
    list(APPEND problems "the configure failed")
  elseif(outcome STREQUAL "FAIL" AND status EQUAL 0)
    list(APPEND problems "the configure passed")
  endif()
  # An error is wrapped on stderr: lines are compared with the breaks undone.
  string(REGEX REPLACE "[ \n]+" " " said "${out} ${err}")
  string(LENGTH "${said}" said_length)
  foreach(line IN LISTS arg_LINES)
    string(REPLACE "${line}" "" rest "${said}")
    string(LENGTH "${rest}" rest_length)
    string(LENGTH "${line}" line_length)
    math(EXPR times "(${said_length} - ${rest_length}) / ${line_length}")
    if(NOT times EQUAL 1)
      list(APPEND problems "'${line}' said ${times} times")
    endif()
  endforeach()
  # A folder the configure adds has its own install script in the build.
  foreach(dir IN LISTS arg_BUILT)
    if(NOT EXISTS ${build}/${dir}/cmake_install.cmake)
      list(APPEND problems "${dir} is left out")
    endif()
  endforeach()
  foreach(dir IN LISTS arg_NOT_BUILT)
    if(EXISTS ${build}/${dir}/cmake_install.cmake)
      list(APPEND problems "${dir} is added")
    endif()
  endforeach()
  if(problems)
    list(JOIN problems "; " problems)
    set(failures "${failures}${name}: ${problems}\n--- its output:\n${out}${err}\n" PARENT_SCOPE)
  else()
    message(STATUS "${name}: as it should be")
    file(REMOVE_RECURSE ${build})
  endif()
endfunction()

check(play_packages_only PASS
      LINES "QUORVEL_TESTS=AUTO: the tests need the package libgtest-dev"
            "QUORVEL_BENCH=AUTO: the benchmarks need the package libbenchmark-dev"
      NOT_BUILT tests bench
      ARGS ${no_gtest} ${no_benchmark})
check(gtest_without_browser PASS
      LINES "QUORVEL_WEB_TESTS=AUTO: the browser tests need the package chromium"
      BUILT tests tests/e2e bench
      NOT_BUILT tests/web
      ARGS ${no_chromium})
check(tests_on_without_gtest FAIL
      LINES "QUORVEL_TESTS=ON: the tests need the package libgtest-dev"
      ARGS -DQUORVEL_TESTS=ON ${no_gtest})
check(web_tests_on_without_browser FAIL
      LINES "QUORVEL_WEB_TESTS=ON: the browser tests need the packages npm, chromium"
      ARGS -DQUORVEL_WEB_TESTS=ON ${no_chromium} ${no_npm})
check(no_such_value FAIL
      LINES "QUORVEL_BENCH is 'YES': give AUTO, ON or OFF"
      ARGS -DQUORVEL_BENCH=YES)

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
