// Optional observer of every note on and note off the engine dispatches.
#pragma once

namespace tickwave {

struct NoteListener {
  // isOn is 1 for a note on and 0 for a note off; track 0 to 15; note 0 to 255.
  void (*notify)(void* userData, int isOn, int track, int note) = nullptr;
  void* userData = nullptr;
};

}  // namespace tickwave
