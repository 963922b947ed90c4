// A sound device for tests: simulated time, a record of what a listener hears, switchable faults.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/sound_system.h"

namespace tickwave {

class CaptureSoundBuffer;

// Results the device gives instead of success, for testing the failure paths.
struct CaptureFaults {
  SoundResult createDevice = soundOk;
  SoundResult cooperativeLevel = soundOk;
  SoundResult createBuffer = soundOk;
  // A failure code here leaves the buffer stopped.
  SoundResult play = soundOk;
  // 1-based numbers, counted over all buffers, of the lock calls that fail with
  // soundBufferLost.
  std::set<int> failingLocks;
  // The same for position reads; a failed read leaves the cursors it was
  // given untouched.
  std::set<int> failingPositionReads;
};

// Nothing moves by itself: time passes only through advanceClock. Not
// thread-safe; the test and the streaming thread take turns (CaptureThreadHost).
class CaptureSoundSystem final : public SoundSystem {
 public:
  CaptureFaults faults;
  // Called with each line of calls() as it is made, on the calling thread.
  std::function<void(const std::string& call)> onCall;

  CaptureSoundSystem();
  ~CaptureSoundSystem() override;

  SoundResult createDevice(SoundDevice** device) override;

  // Lets bytes of play time pass (counted in bytes of the newest buffer's
  // format): every playing buffer's cursor moves on and what it passes is heard.
  void advanceClock(uint32_t bytes);
  // The same, in milliseconds at the newest buffer's byte rate (none: nothing).
  void advanceMilliseconds(uint32_t milliseconds);

  // Every device and buffer call in order, one line each, e.g.
  // "lock 0 44100 first-only flags=0".
  const std::vector<std::string>& calls() const { return calls_; }
  // The newest buffer, or null.
  CaptureSoundBuffer* buffer() const;

  // For the devices and buffers of this system.
  void log(std::string call) {
    if (onCall) onCall(call);
    calls_.push_back(std::move(call));
  }
  bool nextLockFails() { return faults.failingLocks.count(++lockCalls_) != 0; }
  bool nextPositionReadFails() { return faults.failingPositionReads.count(++positionReads_) != 0; }
  SoundResult addBuffer(const BufferDescription& description, SoundBuffer** buffer);

 private:
  class Device;
  std::vector<std::unique_ptr<Device>> devices_;
  std::vector<std::unique_ptr<CaptureSoundBuffer>> buffers_;
  std::vector<std::string> calls_;
  int lockCalls_ = 0;
  int positionReads_ = 0;
};

}  // namespace tickwave
