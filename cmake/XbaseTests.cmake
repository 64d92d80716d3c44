# How every test is registered, so that each one has a timeout and a stable name:
#   xb_gtest(target [properties...])       the GoogleTest cases of an executable
#   xb_add_test(name command [args...])    one command; its exit status decides
# A hang fails its test after XB_TEST_TIMEOUT seconds instead of stalling the run. Value-
# parameterised cases are named by their suites' name generators, never by the bytes of their
# parameters (NO_PRETTY_VALUES), so a name is the same in every build. A case that calls
# GTEST_SKIP is reported by ctest as skipped, not as passed.
set(XB_TEST_TIMEOUT 120 CACHE STRING "Seconds a test may run before it fails")

function(xb_gtest target)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES TIMEOUT ${XB_TEST_TIMEOUT} SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" ${ARGN})
endfunction()

function(xb_add_test name)
  add_test(NAME ${name} COMMAND ${ARGN})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${XB_TEST_TIMEOUT})
endfunction()
