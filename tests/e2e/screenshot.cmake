# The screenshot test (label e2e): the real window under Xvfb, its picture checked loosely.
# Included from apps/keeper/CMakeLists.txt, where the keeper target is defined.
add_executable(screenshot_check ${CMAKE_CURRENT_LIST_DIR}/screenshot_check.cpp)
target_link_libraries(screenshot_check PRIVATE PkgConfig::STB)
keeper_target_defaults(screenshot_check)

add_test(NAME keeper_screenshot_shows_scene_and_hud
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/screenshot_test.sh $<TARGET_FILE:keeper> $<TARGET_FILE:screenshot_check>
          ${CMAKE_CURRENT_BINARY_DIR}/screenshot_RenderTest.png)
set_tests_properties(keeper_screenshot_shows_scene_and_hud PROPERTIES LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 300)
