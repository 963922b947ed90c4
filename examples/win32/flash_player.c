/* The smallest tickwave player for Windows: a song through waveOut, and a window that flashes
 * white at every note the song starts, dimming to black within a fifth of a second.
 *
 * Usage: flash_player [SONG.bin] [SECONDS]
 *   SONG.bin: a song image (tickwave compile); the library's built-in song when omitted or "-".
 *   SECONDS: ends after that long; otherwise Escape, Enter or closing the window ends it.
 *
 * Sync: the note listener runs when the engine renders the block that starts a note, well before
 * the device plays it. It keeps the song frame at which the note starts; the window compares it
 * with the frame the device plays now (waveOutGetPosition). */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <mmsystem.h>
#include <stdio.h>
#include <stdlib.h>
#include <tickwave/tickwave.h>

enum { bufferCount = 4, bufferFrames = 2048, flashMs = 200, timerMs = 10 };

static tickwave_engine* engine;
static volatile LONG lastNoteFrame = -1; /* song frame of the latest note-on */
static HWAVEOUT device;
static volatile LONG stopping; /* set once to end the streaming thread */
static int16_t samples[bufferCount][2 * bufferFrames];
static WAVEHDR headers[bufferCount];
static int level; /* the window's grey, 0 to 255 */

static void onNote(void* user, int is_on, int track, int note) {
  (void)user;
  (void)track;
  (void)note;
  /* While the listener runs, the position is the frame at which the note starts. */
  if (is_on) InterlockedExchange(&lastNoteFrame, (LONG)tickwave_position(engine));
}

/* Renders into each buffer the device has finished with, and queues it again. */
static DWORD WINAPI streamSound(LPVOID param) {
  HANDLE done = param;
  for (int i = 0; i < bufferCount; ++i) {
    headers[i].lpData = (LPSTR)samples[i];
    headers[i].dwBufferLength = sizeof samples[i];
    waveOutPrepareHeader(device, &headers[i], sizeof headers[i]);
    headers[i].dwFlags |= WHDR_DONE;
  }
  while (!stopping) {
    for (int i = 0; i < bufferCount; ++i) {
      if (!(headers[i].dwFlags & WHDR_DONE)) continue;
      tickwave_render_s16(engine, samples[i], bufferFrames);
      headers[i].dwFlags &= ~(DWORD)WHDR_DONE;
      waveOutWrite(device, &headers[i], sizeof headers[i]);
    }
    WaitForSingleObject(done, INFINITE);
  }
  return 0;
}

static int playedFrame(void) {
  MMTIME time = {0};
  time.wType = TIME_SAMPLES;
  waveOutGetPosition(device, &time, sizeof time);
  return time.wType == TIME_SAMPLES ? (int)time.u.sample : 0;
}

static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_TIMER: {
      int note = (int)lastNoteFrame;
      int heard = playedFrame();
      int next = 0;
      if (note >= 0 && heard >= note) {
        int sinceMs = (int)((heard - note) * 1000LL / TICKWAVE_SAMPLE_RATE);
        if (sinceMs < flashMs) next = 255 * (flashMs - sinceMs) / flashMs;
      }
      if (next != level) {
        level = next;
        InvalidateRect(window, NULL, FALSE);
      }
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      HBRUSH brush = CreateSolidBrush(RGB(level, level, level));
      FillRect(dc, &paint.rcPaint, brush);
      DeleteObject(brush);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_KEYDOWN:
      if (w == VK_ESCAPE || w == VK_RETURN) DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, w, l);
}

static void* readFile(const char* path, size_t* bytes) {
  FILE* file = fopen(path, "rb");
  if (!file) return NULL;
  fseek(file, 0, SEEK_END);
  *bytes = (size_t)ftell(file);
  fseek(file, 0, SEEK_SET);
  void* data = malloc(*bytes + 1);
  if (data && fread(data, 1, *bytes, file) != *bytes) {
    free(data);
    data = NULL;
  }
  fclose(file);
  return data;
}

int main(int argc, char** argv) {
  const char* songPath = argc > 1 && strcmp(argv[1], "-") != 0 ? argv[1] : NULL;
  double seconds = argc > 2 ? atof(argv[2]) : 0;
  size_t bytes = 0;
  void* own = songPath ? readFile(songPath, &bytes) : NULL;
  const void* song = songPath ? own : tickwave_builtin_song(&bytes);
  if (!song) {
    fprintf(stderr, "%s: cannot read the file\n", songPath);
    return 1;
  }
  engine = tickwave_create();
  if (!engine || tickwave_load(engine, song, bytes) != TICKWAVE_OK) {
    fprintf(stderr, "%s: %s\n", songPath ? songPath : "built-in song",
            engine ? tickwave_error(engine) : "out of memory");
    return 1;
  }
  free(own);
  tickwave_set_note_listener(engine, onNote, NULL);

  WNDCLASSA windowClass = {0};
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = GetModuleHandleA(NULL);
  windowClass.hCursor = LoadCursor(NULL, IDC_ARROW);
  windowClass.lpszClassName = "tickwave flash player";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowA(windowClass.lpszClassName, "tickwave", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              CW_USEDEFAULT, CW_USEDEFAULT, 320, 200, NULL, NULL,
                              windowClass.hInstance, NULL);

  HANDLE bufferDone = CreateEventA(NULL, FALSE, FALSE, NULL);
  WAVEFORMATEX format = {0};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = TICKWAVE_SAMPLE_RATE;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 4;
  format.nAvgBytesPerSec = 4 * TICKWAVE_SAMPLE_RATE;
  if (!window || waveOutOpen(&device, WAVE_MAPPER, &format, (DWORD_PTR)bufferDone, 0,
                             CALLBACK_EVENT) != MMSYSERR_NOERROR) {
    fprintf(stderr, "no window or no sound device\n");
    return 1;
  }
  HANDLE streaming = CreateThread(NULL, 0, streamSound, bufferDone, 0, NULL);
  SetTimer(window, 1, timerMs, NULL);

  DWORD start = GetTickCount();
  MSG message;
  for (;;) {
    if (seconds > 0 && GetTickCount() - start >= (DWORD)(seconds * 1000)) break;
    if (MsgWaitForMultipleObjects(0, NULL, FALSE, timerMs, QS_ALLINPUT) == WAIT_TIMEOUT) continue;
    int quit = 0;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) quit = 1;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (quit) break;
  }
  /* The streaming thread ends first: it must not write to a device being closed nor render
   * from an engine being destroyed. */
  InterlockedExchange(&stopping, 1);
  SetEvent(bufferDone);
  WaitForSingleObject(streaming, INFINITE);
  CloseHandle(streaming);
  waveOutReset(device);
  for (int i = 0; i < bufferCount; ++i) waveOutUnprepareHeader(device, &headers[i], sizeof headers[i]);
  waveOutClose(device);
  CloseHandle(bufferDone);
  tickwave_destroy(engine);
  return 0;
}
