# The screenshot tests (label e2e): the real window under Xvfb, its picture checked loosely.
# Included from apps/keeper/CMakeLists.txt, where the keeper target is defined.
add_executable(screenshot_check ${CMAKE_CURRENT_LIST_DIR}/screenshot_check.cpp)
target_link_libraries(screenshot_check PRIVATE PkgConfig::STB)
keeper_target_defaults(screenshot_check)

# Regions: name:x0,y0,x1,y1 (fractions of the picture):#RRGGBB:tolerance:share.
# RenderTest.json: the ground where only ground is, the red box at the screen centre (the camera looks
# at it), the HUD's title panel (20,20)-(380,100) at 1280 x 720 and white text pixels inside it.
add_test(NAME keeper_screenshot_shows_scene_and_hud
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/screenshot_test.sh $<TARGET_FILE:keeper> $<TARGET_FILE:screenshot_check>
          ${CMAKE_CURRENT_BINARY_DIR}/screenshot_RenderTest.png "--scene RenderTest --seconds 2"
          "ground-left:0.02,0.80,0.25,0.97:#5a9e4b:45:0.9"
          "ground-right:0.75,0.80,0.98,0.97:#5a9e4b:45:0.9"
          "red-box-at-centre:0.48,0.44,0.52,0.56:#ad2d26:75:0.85"
          "hud-panel:0.02,0.045,0.045,0.12:#1e2a38:35:0.9"
          "hud-text-white:0.055,0.065,0.26,0.105:#ffffff:80:0.08"
          "hud-text-on-panel:0.055,0.065,0.26,0.105:#1e2a38:35:0.4")
# Level 1 after 4 s of the autoplayer (it closes the instructions popup and walks to the bike station
# in front of the first meadow): meadow grass at the left, the keeper's blue shirt (in his own shade: he
# faces the meadow) just below the screen centre, the money counter's panel, coin and digits at
# the top right.
add_test(NAME keeper_screenshot_shows_level1_keeper_and_money
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/screenshot_test.sh $<TARGET_FILE:keeper> $<TARGET_FILE:screenshot_check>
          ${CMAKE_CURRENT_BINARY_DIR}/screenshot_Level1.png "--scene MainScene --bot --seconds 4"
          "grass-left:0.02,0.45,0.2,0.6:#5a9e4b:60:0.5"
          "keeper-below-centre:0.45,0.58,0.6,0.75:#1f5299:40:0.002"
          "money-panel:0.82,0.035,0.98,0.045:#1e2a38:40:0.8"
          "money-coin:0.81,0.05,0.85,0.1:#f5c542:60:0.5"
          "money-digits:0.94,0.04,0.98,0.12:#f5c542:80:0.03"
          "first-rope-slot-shows-its-rope:0.105,0.89,0.14,0.955:~40")
# The game opens on its title (the Loading scene) and keeps it for its timed load: at 1 s the navy
# backdrop, the game's name in yellow at the centre and the orange loading bar filling below it.
add_test(NAME keeper_screenshot_opens_on_the_title
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/screenshot_test.sh $<TARGET_FILE:keeper> $<TARGET_FILE:screenshot_check>
          ${CMAKE_CURRENT_BINARY_DIR}/screenshot_Title.png "--seconds 1"
          "backdrop:0.02,0.02,0.2,0.2:#1e2a38:20:0.95"
          "title-yellow:0.35,0.28,0.65,0.44:#ffd23a:60:0.12"
          "bar-filling:0.26,0.655,0.3,0.68:#f08a2c:40:0.8")
# A portrait window (720 x 1280) with the first popup up at 2 s: the popup's card and its PLAY button
# with the focus ring just above it (Enter presses it), the dim reaching the bottom of the tall screen,
# the level badge and the money panel in their corners under the dim.
add_test(NAME keeper_screenshot_portrait_popup_focus_and_dim
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/screenshot_test.sh $<TARGET_FILE:keeper> $<TARGET_FILE:screenshot_check>
          ${CMAKE_CURRENT_BINARY_DIR}/screenshot_PortraitPopup.png "--scene MainScene --seconds 2 --width 720 --height 1280"
          "card:0.1,0.36,0.25,0.40:#f5f0e1:40:0.9"
          "play-button:0.39,0.595,0.61,0.625:#2ecc71:40:0.8"
          "focus-ring:0.40,0.579,0.60,0.5805:#ffd23a:90:0.8"
          "badge-dimmed:0.04,0.02,0.06,0.06:#0d1319:25:0.9"
          "money-dimmed:0.76,0.06,0.9,0.065:#0d1319:25:0.9"
          "dim-at-bottom:0.6,0.9,0.98,0.98:#685f52:60:0.8")
# IconsTest.json: the pictures drawn from the creatures' models, where the game shows them: a wish
# bubble (world space) at the screen centre with a bee, a rope slot at the bottom left, a machine menu
# row with a ladybug at the bottom right (under the longest creature name). Each region must hold a picture, not a flat disc or panel.
add_test(NAME keeper_screenshot_shows_icons
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/screenshot_test.sh $<TARGET_FILE:keeper> $<TARGET_FILE:screenshot_check>
          ${CMAKE_CURRENT_BINARY_DIR}/screenshot_IconsTest.png "--scene IconsTest --seconds 1"
          "bubble-disc:0.435,0.48,0.445,0.52:#ffffff:20:0.8"
          "bubble-icon:0.47,0.44,0.53,0.56:~45"
          "rope-slot:0.035,0.80,0.115,0.94:~40"
          "menu-row-panel:0.75,0.84,0.95,0.86:#e3dccb:20:0.9"
          "menu-row-icon:0.572,0.86,0.603,0.92:~45")
# Gallery.json: every creature kind, wild and shrunk, with the keeper, a customer in each look, a worker
# and the bike in the front row. The people stand still: each shirt in its own colour where it stands
# (in shade, so loosely); the creatures wander, so their rows must only hold pictures, not grass.
add_test(NAME keeper_screenshot_shows_gallery
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/screenshot_test.sh $<TARGET_FILE:keeper> $<TARGET_FILE:screenshot_check>
          ${CMAKE_CURRENT_BINARY_DIR}/screenshot_Gallery.png "--scene Gallery --seconds 1"
          "keeper-shirt:0.07,0.79,0.11,0.84:#2f80ed:80:0.1"
          "red-look:0.215,0.80,0.245,0.84:#e74c3c:80:0.1"
          "green-look:0.355,0.80,0.38,0.84:#27ae60:80:0.1"
          "purple-look:0.49,0.80,0.515,0.84:#8e44ad:80:0.1"
          "orange-look:0.625,0.80,0.655,0.84:#f39c12:80:0.1"
          "wild-rows:0.1,0.15,0.9,0.5:~40"
          "shrunk-row:0.1,0.52,0.9,0.7:~35"
          "ground:0.4,0.93,0.6,0.99:#5a9e4b:45:0.9")
set_tests_properties(keeper_screenshot_shows_scene_and_hud keeper_screenshot_shows_level1_keeper_and_money
  keeper_screenshot_portrait_popup_focus_and_dim keeper_screenshot_shows_icons keeper_screenshot_opens_on_the_title
  keeper_screenshot_shows_gallery
  PROPERTIES LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 300)
