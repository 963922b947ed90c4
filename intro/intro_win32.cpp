// tickwave-intro.exe: the player built for size, on the Win32 window manager and DirectSound.
//
// It is tickwave.exe's player (the window with the credits marquee, the status lines, DirectSound
// streaming a 44,100-byte looping buffer every 50 ms, Escape and Enter) written straight onto the
// Windows calls, with the plain engine and no C++ run-time library.
// clang-format off
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>
// clang-format on

#include <float.h>

#include <cstdio>
#include <cstring>

#include "app/marquee.h"
#include "assets.h"
#include "intro/intro_song.h"

namespace {

using namespace tickwave;

constexpr DWORD bufferBytes = 44'100;  // a quarter second and a bit: 11,025 frames
constexpr DWORD bytesPerFrame = 4;
constexpr DWORD minimumTransfer = 128;  // bytes; a refill waits for at least this much room
constexpr DWORD streamPeriodMs = 50;
constexpr const char* className = "OpenGL";

HWND window = nullptr;
HINSTANCE instance = nullptr;
// Key down (1) or up (0) by virtual-key code; Escape is also set when the window goes.
LONG keyState[256];
volatile LONG quitRequested = 0;

CRITICAL_SECTION engineLock;
IDirectSound* sound = nullptr;
IDirectSoundBuffer* buffer = nullptr;
int16_t staging[bufferBytes / 2];

// A status line, or part of one, to standard output (msvcrt's, in text mode: CR LF line ends).
// Not printf: with the C++ headers MinGW routes that to a formatter of its own of 16 KB.
void say(const char* text) {
  std::fputs(text, stdout);
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      keyState[VK_ESCAPE] = 1;
      return 0;
    case WM_KEYDOWN:
      if (wParam < 256) keyState[wParam] = 1;
      return 0;
    case WM_KEYUP:
      if (wParam < 256) keyState[wParam] = 0;
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

// Ctrl-C or Ctrl-Break in the console ends the program as Enter does.
BOOL WINAPI onConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  InterlockedExchange(&quitRequested, 1);
  return TRUE;
}

void createWindow() {
  instance = GetModuleHandleA(nullptr);
  WNDCLASSA windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = className;
  if (!RegisterClassA(&windowClass)) {
    say("Failed To Register The Window Class.");
    return;
  }
  // A fixed-size window, 400 x 1 outside, with a title bar and a system menu only, centred.
  window = CreateWindowExA(WS_EX_APPWINDOW | WS_EX_WINDOWEDGE, className, "Loading...",
                           WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU, 0, 0, 400,
                           1, nullptr, nullptr, instance, nullptr);
  if (!window) {
    say("Window Creation Error");
    return;
  }
  RECT rect;
  GetWindowRect(window, &rect);
  SetWindowPos(window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - rect.right) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - rect.bottom) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  SetFocus(window);
  say("Window Created!\n");
}

void destroyWindow() {
  if (window && !DestroyWindow(window)) say("Could Not Release hWnd.");
  if (!UnregisterClassA(className, instance)) say("Could Not Unregister Class.");
}

// Renders into the part of the buffer the play cursor has left since the last pass.
void streamPass(DWORD& writePosition) {
  EnterCriticalSection(&engineLock);
  DWORD playPosition = writePosition;
  buffer->GetCurrentPosition(&playPosition, nullptr);
  const DWORD free = (bufferBytes - writePosition + playPosition) % bufferBytes;
  if (free >= minimumTransfer) {
    intro::fillSamples(staging, static_cast<int32_t>(free / bytesPerFrame));
    void* first;
    void* second;
    DWORD firstBytes;
    DWORD secondBytes;
    if (SUCCEEDED(
            buffer->Lock(writePosition, free, &first, &firstBytes, &second, &secondBytes, 0))) {
      std::memcpy(first, staging, firstBytes);
      if (second) std::memcpy(second, reinterpret_cast<char*>(staging) + firstBytes, secondBytes);
      buffer->Unlock(first, firstBytes, second, secondBytes);
    }
    writePosition = (writePosition + free) % bufferBytes;
  }
  LeaveCriticalSection(&engineLock);
}

DWORD WINAPI streamThread(void*) {
  say("\nStart playing: ");
  const HRESULT result = buffer->Play(0, 0, DSBPLAY_LOOPING);
  say(result == DSERR_INVALIDPARAM      ? "DSERR_INVALIDPARAM\n"
      : result == DSERR_INVALIDCALL     ? "DSERR_INVALIDCALL\n"
      : result == DSERR_PRIOLEVELNEEDED ? "DSERR_PRIOLEVELNEEDED\n"
      : result == DSERR_BUFFERLOST      ? "DSERR_BUFFERLOST\n"
                                        : "OK\n");
  for (DWORD writePosition = 0;; Sleep(streamPeriodMs)) streamPass(writePosition);
}

void setUpSound() {
  say("Using Direct Sound\n");
  say("  Creating direct sound object: ");
  if (FAILED(DirectSoundCreate(nullptr, &sound, nullptr))) {
    say("FAILED\n");
    return;
  }
  say("OK\n");
  say("  Setting cooperative level DSSCL_PRIORITY:");
  say(sound->SetCooperativeLevel(window, DSSCL_PRIORITY) != DS_OK ? " FAILED\n" : " OK\n");

  WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 44'100, 44'100 * bytesPerFrame, bytesPerFrame, 16, 0};
  DSBUFFERDESC description{
      sizeof(DSBUFFERDESC), DSBCAPS_GETCURRENTPOSITION2, bufferBytes, 0, &format, {}};
  say("  Creating sound buffers:");
  if (FAILED(sound->CreateSoundBuffer(&description, &buffer, nullptr))) {
    say(" FAILED\n");
    return;
  }
  say(" OK\n");
  buffer->SetCurrentPosition(0);
  say("  Cleaning buffer\n");
  void* region;
  DWORD regionBytes;
  if (SUCCEEDED(buffer->Lock(0, bufferBytes, &region, &regionBytes, nullptr, nullptr, 0))) {
    std::memset(region, 0, regionBytes);
    buffer->Unlock(region, regionBytes, nullptr, 0);
  }
  CreateThread(nullptr, 0, streamThread, nullptr, 0, nullptr);
}

bool quitKeyDown() {
  return keyState[VK_ESCAPE] != 0 || keyState[VK_RETURN] != 0 || quitRequested != 0;
}

int run() {
  // Unbuffered: every status line shows at once, also into a pipe or a file.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  SetConsoleCtrlHandler(onConsoleControl, TRUE);
  InitializeCriticalSection(&engineLock);
  createWindow();
  intro::loadSong();
  setUpSound();

  // The first 80 bytes of the credits line, 0 bytes (shown as spaces) past its end.
  unsigned char credits[creditsShown] = {};
  for (unsigned long i = 0; i < creditsShown && i < creditsText_size; ++i)
    credits[i] = creditsText[i];
  Marquee marquee(credits);
  say("Playing, press enter to quit\n");
  EnterCriticalSection(&engineLock);
  intro::startSong();
  LeaveCriticalSection(&engineLock);

  while (!quitKeyDown()) {
    if (marquee.due(Marquee::stepTime(GetTickCount()))) {
      marquee.step(GetTickCount());
      SetWindowTextA(window, marquee.titleText.data());
    }
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  intro::stopSong();
  destroyWindow();
  return 0;
}

}  // namespace

// The C run-time's start-up is left out (-nostartfiles): msvcrt.dll sets itself up as it loads,
// the program has no static constructors and no command line to read. Nothing runs at exit:
// the process ends (and the streaming thread with it) in ExitProcess, so a destructor the engine
// registers for a static table is let go.
extern "C" int atexit(void (*)()) {
  return 0;
}

// The program's entry. The x87 unit goes to 64-bit precision (fninit), as the start-up does it:
// the maths functions MinGW links (sin, pow, exp2) compute in it.
extern "C" void introEntry() {
  _fpreset();
  ExitProcess(static_cast<UINT>(run()));
}
