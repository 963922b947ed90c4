// What the plugin framework builds: a stereo instrument with MIDI input, 736 parameters, a text
// state, whole-instrument programs and an editor (NanoVG on OpenGL) that reaches the plugin
// instance, given the host's timeline, telling the host of parameters MIDI controllers changed.
#pragma once

#define DISTRHO_PLUGIN_BRAND "tickwave"
#define DISTRHO_PLUGIN_NAME "tickwave"
#define DISTRHO_PLUGIN_URI "urn:tickwave:instrument"
#define DISTRHO_PLUGIN_CLAP_ID "org.tickwave.instrument"
#define DISTRHO_PLUGIN_BRAND_ID Tkwv
#define DISTRHO_PLUGIN_UNIQUE_ID tkwv

#define DISTRHO_PLUGIN_HAS_UI 1
#define DISTRHO_UI_USE_NANOVG 1
#define DISTRHO_UI_USER_RESIZABLE 0
#define DISTRHO_UI_DEFAULT_WIDTH 980
#define DISTRHO_UI_DEFAULT_HEIGHT 770
#define DISTRHO_PLUGIN_IS_RT_SAFE 1
#define DISTRHO_PLUGIN_IS_SYNTH 1
#define DISTRHO_PLUGIN_NUM_INPUTS 0
#define DISTRHO_PLUGIN_NUM_OUTPUTS 2
#define DISTRHO_PLUGIN_WANT_MIDI_INPUT 1
#define DISTRHO_PLUGIN_WANT_LATENCY 1
#define DISTRHO_PLUGIN_WANT_PROGRAMS 1
#define DISTRHO_PLUGIN_WANT_STATE 1
#define DISTRHO_PLUGIN_WANT_FULL_STATE 1
#define DISTRHO_PLUGIN_WANT_TIMEPOS 1
#define DISTRHO_PLUGIN_WANT_PARAMETER_VALUE_CHANGE_REQUEST 1
// The editor reads what the host hears from the plugin instance (plugin_output_tap.h): the
// oscilloscope and the spectrum. An LV2 host that gives the UI no instance access still opens
// the editor (cmake/dpf-patches/0023), without those two pictures.
#define DISTRHO_PLUGIN_WANT_DIRECT_ACCESS 1

// The LV2 event input's buffer a host should give, in bytes (rsz:minimumSize): room for a whole
// NRPN set-up of the sixteen channels in one run, 2,880 MIDI events of 24 bytes each (69,120).
#define DISTRHO_PLUGIN_MINIMUM_BUFFER_SIZE 131072

#define DISTRHO_PLUGIN_LV2_CATEGORY "lv2:InstrumentPlugin"
#define DISTRHO_PLUGIN_VST3_CATEGORIES "Instrument|Synth|Stereo"
#define DISTRHO_PLUGIN_CLAP_FEATURES "instrument", "synthesizer", "stereo"
