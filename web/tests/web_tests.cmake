# The WebAssembly engine's tests, included by the top-level CMakeLists.txt.
# They are registered when emscripten and node are installed (and, for the
# page, Debian's chromium, chromium-driver and python3-selenium), which
# scripts/web-install.sh does; the first of them builds the engine with
# emscripten into <build>/web. Sanitized builds leave them out: the
# WebAssembly build is not sanitized.
if(SORVEX_SANITIZE)
  return()
endif()
find_program(SORVEX_EMCMAKE emcmake)
find_program(SORVEX_NODE node)
if(NOT SORVEX_EMCMAKE OR NOT SORVEX_NODE)
  message(STATUS "WebAssembly tests skipped: emscripten or node not found (scripts/web-install.sh installs them)")
  return()
endif()

set(SORVEX_WEB_BUILD ${CMAKE_BINARY_DIR}/web)
add_test(NAME web_build
  COMMAND ${CMAKE_COMMAND} -E env SORVEX_WEB_BUILD_DIR=${SORVEX_WEB_BUILD} SORVEX_JOBS=2
          bash ${CMAKE_SOURCE_DIR}/scripts/web-build.sh)
set_tests_properties(web_build PROPERTIES FIXTURES_SETUP web_engine TIMEOUT 1200)

add_test(NAME web_node_bench
  COMMAND bash ${CMAKE_SOURCE_DIR}/web/tests/node_bench_test.sh ${SORVEX_WEB_BUILD} ${CMAKE_SOURCE_DIR}/bench/expected-nodes)
set_tests_properties(web_node_bench PROPERTIES FIXTURES_REQUIRED web_engine TIMEOUT 600)

find_program(SORVEX_CHROMIUM chromium)
find_program(SORVEX_CHROMEDRIVER chromedriver)
execute_process(COMMAND /usr/bin/python3 -c "import selenium" RESULT_VARIABLE SORVEX_NO_SELENIUM
                OUTPUT_QUIET ERROR_QUIET)
if(SORVEX_CHROMIUM AND SORVEX_CHROMEDRIVER AND SORVEX_NO_SELENIUM EQUAL 0)
  # Alone on the machine: it checks that moves come within their time.
  add_test(NAME web_browser
    COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/web/tests/browser_test.py ${SORVEX_WEB_BUILD}/site ${SORVEX_WEB_BUILD}
            $<TARGET_FILE:pbrain-sorvex>)
  set_tests_properties(web_browser PROPERTIES FIXTURES_REQUIRED web_engine TIMEOUT 1200 RUN_SERIAL TRUE
    ENVIRONMENT "SORVEX_CHROMIUM=${SORVEX_CHROMIUM};SORVEX_CHROMEDRIVER=${SORVEX_CHROMEDRIVER}")
else()
  message(STATUS "Browser test skipped: chromium, chromedriver or python3-selenium not found (scripts/web-install.sh installs them)")
endif()
