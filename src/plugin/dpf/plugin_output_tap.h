// The editor's way to what the host hears: the plugin instance the framework hands the editor
// (UI::getPluginInstancePointer, direct access) to its output tap. Defined beside the plugin,
// whose class only it knows.
#pragma once

#include "plugin/output_tap.h"

namespace tickwave {

// The tap of the plugin instance, or null for no instance (an LV2 host that gives its UI no
// instance access).
const OutputTap* pluginOutputTap(void* pluginInstance);

}  // namespace tickwave
