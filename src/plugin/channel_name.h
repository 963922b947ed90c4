// The name a channel shows in the editor: its instrument's name from the plugin's state. A name
// is any 16 bytes (a state may come from anywhere), so it is made safe to draw first.
#pragma once

#include <string>

#include "songtext/song_data.h"

namespace tickwave {

// The name up to its first zero byte. Valid UTF-8 stays as it is; otherwise, and for control
// characters, each byte outside printable ASCII becomes '?'.
std::string channelName(const InstrumentName& name);

}  // namespace tickwave
