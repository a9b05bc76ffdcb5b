# The game in a real browser (CTest label web): the browser build into this build's web-build/,
# then the suite of tests/web/web_suite.py, one CTest test per class, each with its own server and
# headless Chromium. Debian's python3 carries Selenium; the main screen is compared with this
# build's SDL game when there is one.
set(VELINORA_WEB_BUILD ${CMAKE_BINARY_DIR}/web-build)
add_test(NAME web.build COMMAND bash ${CMAKE_SOURCE_DIR}/tools/web/build.sh ${VELINORA_WEB_BUILD})
set_tests_properties(web.build PROPERTIES LABELS web FIXTURES_SETUP velinora_web TIMEOUT 1200)

set(web_suite_args --web-dir ${VELINORA_WEB_BUILD}/web)
if(TARGET velinora)
  list(APPEND web_suite_args --sdl-game $<TARGET_FILE:velinora>)
endif()
foreach(suite PlayTest NativeViewsTest MemoriesTest ScreenshotTest)
  add_test(NAME web.${suite} COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/web_suite.py ${web_suite_args} ${suite})
  set_tests_properties(web.${suite} PROPERTIES LABELS web FIXTURES_REQUIRED velinora_web TIMEOUT 900)
endforeach()
