// The window, its procedure and the key table, on SDL's windowless video driver.
#include "app/app_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/player.h"
#include "platform/sdl/sdl_window_system.h"
#include "platform/virtual_key.h"

namespace tickwave {
namespace {

// Each test gets a fresh SdlWindowSystem. The window code's keyState, appWindow and appInstance
// are reset in SetUp, so nothing left by an earlier test leaks in.
class AppWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    // SDL's dummy video driver: real SDL windows and event queue, no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    keyState.fill(0);
    appWindow = nullptr;
    appInstance = nullptr;
  }
  // Clears the video-driver hint, so the bad driver set in one test does not carry into the next.
  void TearDown() override { SDL_ResetHint(SDL_HINT_VIDEODRIVER); }

  // Runs the action with gtest capturing stdout, so tests can compare the messages the window code
  // prints.
  static std::string captured(auto&& action) {
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
  }

  // Sets both event.type and event.key.type so the event is read as a key event either way;
  // SDL_PushEvent returns 1 only when the event was queued.
  static void pushKey(Uint32 type, SDL_Keycode key, Uint32 windowId) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.windowID = windowId;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }

  static void pushWindowEvent(Uint8 what, Uint32 windowId) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = windowId;
    event.window.event = what;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }

  SdlWindowSystem windows;
};

TEST_F(AppWindowTest, CreatesTheWindowCentredAndRemovesItQuietly) {
  int result = 0;
  EXPECT_EQ(captured([&] { result = createAppWindow(windows); }), "Window Created!\n");
  EXPECT_EQ(result, 1);
  ASSERT_NE(appWindow, nullptr);
  Rect rect;
  ASSERT_TRUE(windows.windowRect(appWindow, rect));
  // A centred window 400 wide and 1 high; on a 1,024-pixel-wide screen x would be (1,024 − 400) /
  // 2 = 312.
  const int32_t x = (windows.screenWidth() - 400) / 2;
  const int32_t y = (windows.screenHeight() - 1) / 2;
  EXPECT_GT(windows.screenWidth(), 400);
  EXPECT_EQ(rect.left, x);
  EXPECT_EQ(rect.top, y);
  EXPECT_EQ(rect.right - rect.left, 400);
  EXPECT_EQ(rect.bottom - rect.top, 1);
  EXPECT_STREQ(SDL_GetWindowTitle(windows.sdlWindow(appWindow)), "Loading...");

  // A quiet destroy prints nothing and leaves appWindow holding the old handle. The destroy
  // message still sets entry 27, the escape code.
  const WindowHandle old = appWindow;
  EXPECT_EQ(captured([&] { destroyAppWindow(windows); }), "");
  EXPECT_EQ(appWindow, old) << "a successful destroy keeps the old value";
  EXPECT_EQ(keyState[virtualKey::escape], 1) << "the destroy message sets entry 27";
  EXPECT_NE(appInstance, nullptr);
}

// Registering the same class name beforehand makes createAppWindow's own registration fail. That
// message has no trailing newline.
TEST_F(AppWindowTest, ClassRegistrationFailure) {
  WindowClass taken;
  taken.windowProc = windowProc;
  taken.instance = windows.moduleHandle();
  taken.className = appClassName;
  ASSERT_TRUE(windows.registerClass(taken));
  int result = 1;
  EXPECT_EQ(captured([&] { result = createAppWindow(windows); }),
            "Failed To Register The Window Class.");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(appWindow, nullptr);
}

// An unknown driver makes window creation fail after the class is registered. Since the failure
// path already unregistered the class, shutdown's unregister fails and clears appInstance, and no
// destroy message sets escape.
TEST_F(AppWindowTest, WindowCreationFailureThenShutdown) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "no-such-video-driver");
  int result = 1;
  // The failure path unregisters the class quietly before its own line.
  EXPECT_EQ(captured([&] { result = createAppWindow(windows); }), "Window Creation Error");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(appWindow, nullptr);
  // At shutdown there is no window, and the class is gone already.
  EXPECT_EQ(captured([&] { destroyAppWindow(windows); }), "Could Not Unregister Class.");
  EXPECT_EQ(appInstance, nullptr);
  EXPECT_EQ(keyState[virtualKey::escape], 0);
}

// The close event goes to default handling, which destroys the window and sends destroy, setting
// escape. destroyAppWindow then cannot release the window, reports it, and nulls appWindow.
TEST_F(AppWindowTest, ClosingTheWindowEndsTheLoopAndShutdownCannotReleaseIt) {
  captured([&] { createAppWindow(windows); });
  ASSERT_NE(appWindow, nullptr);
  pushWindowEvent(SDL_WINDOWEVENT_CLOSE, SDL_GetWindowID(windows.sdlWindow(appWindow)));
  pumpMessages(windows);
  EXPECT_EQ(keyState[virtualKey::escape], 1);
  EXPECT_EQ(windows.sdlWindow(appWindow), nullptr) << "the default handling destroyed it";
  EXPECT_EQ(captured([&] { destroyAppWindow(windows); }), "Could Not Release hWnd.");
  EXPECT_EQ(appWindow, nullptr);
  EXPECT_NE(appInstance, nullptr) << "no window of the class is left: unregistering works";
}

TEST_F(AppWindowTest, KeyMessagesReachTheTableByVirtualKeyCode) {
  captured([&] { createAppWindow(windows); });
  const Uint32 id = SDL_GetWindowID(windows.sdlWindow(appWindow));
  struct Case {
    SDL_Keycode key;
    uint32_t code;
  };
  // Return and keypad Enter share code 13, 'a' maps to the upper-case code 65, and F5 to 116.
  const std::vector<Case> cases = {
      {SDLK_ESCAPE, 27}, {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_a, 65}, {SDLK_F5, 116}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    pushKey(SDL_KEYDOWN, c.key, id);
    pumpMessages(windows);
    EXPECT_EQ(keyState[c.code], 1);
    pushKey(SDL_KEYDOWN, c.key, id);  // held: repeats keep it at 1
    pumpMessages(windows);
    EXPECT_EQ(keyState[c.code], 1);
    pushKey(SDL_KEYUP, c.key, id);
    pumpMessages(windows);
    EXPECT_EQ(keyState[c.code], 0);
  }
  // Down and up within one pump: the loop never sees the key down.
  pushKey(SDL_KEYDOWN, SDLK_ESCAPE, id);
  pushKey(SDL_KEYUP, SDLK_ESCAPE, id);
  pumpMessages(windows);
  EXPECT_EQ(keyState[virtualKey::escape], 0);
  // A key while no window has the focus reaches nothing.
  pushKey(SDL_KEYDOWN, SDLK_RETURN, 0);
  pumpMessages(windows);
  EXPECT_EQ(keyState[virtualKey::enter], 0);
  captured([&] { destroyAppWindow(windows); });
}

TEST_F(AppWindowTest, WindowProcTable) {
  captured([&] { createAppWindow(windows); });
  struct Case {
    uint32_t message;
    uintptr_t wParam;
    size_t entry;
    int32_t entryAfter;
  };
  // A 65,535 entry is accepted, so the table has 65,536 entries. Paint and system keys go to
  // default handling and leave entries alone, and destroy sets entry 27.
  const std::vector<Case> cases = {
      {windowMessage::keyDown, 27, 27, 1},
      {windowMessage::keyUp, 27, 27, 0},
      {windowMessage::keyDown, 65'535, 65'535, 1},
      {windowMessage::keyUp, 65'535, 65'535, 0},
      {windowMessage::keyDown, 200, 200, 1},
      {windowMessage::paint, 13, 13, 0},       // to the default handling: no entry changes
      {windowMessage::sysKeyDown, 13, 13, 0},  // system keys are not recorded
      {windowMessage::destroy, 0, 27, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.message << " " << c.wParam);
    EXPECT_EQ(windowProc(windows, appWindow, c.message, c.wParam, 0), 0);
    EXPECT_EQ(keyState[c.entry], c.entryAfter);
  }
  // Codes of 65,536 and more would index past the table: ignored.
  const auto before = keyState;
  // Includes the largest uintptr_t, so codes beyond the table are dropped, not wrapped or cut.
  for (uintptr_t code : {uintptr_t{65'536}, uintptr_t{70'000}, ~uintptr_t{0}}) {
    windowProc(windows, appWindow, windowMessage::keyDown, code, 0);
    windowProc(windows, appWindow, windowMessage::keyUp, code, 0);
  }
  EXPECT_EQ(keyState, before);
  captured([&] { destroyAppWindow(windows); });
}

}  // namespace
}  // namespace tickwave
