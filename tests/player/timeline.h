// What a test saw happen, in order, from the main thread and the streaming thread.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tickwave {

// Lines from the thread that made the timeline are kept as they are; lines
// from any other thread get the prefix "stream: ". The mutex orders the two
// threads, so a test that looks for races between them records nothing.
class Timeline {
 public:
  // Called with each line (prefix included) as it is added, on the adding thread.
  std::function<void(const std::string& line)> onLine;

  void add(const std::string& line) {
    const std::string tagged = std::this_thread::get_id() == mainThread_ ? line : "stream: " + line;
    std::lock_guard lock(mutex_);
    if (onLine) onLine(tagged);
    lines_.push_back(tagged);
  }

  // The lines of one thread, in order, the streaming thread's without their prefix.
  std::vector<std::string> linesOf(bool streamThread) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const std::string& line : lines_) {
      const bool fromStream = line.starts_with("stream: ");
      if (fromStream == streamThread) out.push_back(fromStream ? line.substr(8) : line);
    }
    return out;
  }

 private:
  const std::thread::id mainThread_ = std::this_thread::get_id();
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace tickwave
