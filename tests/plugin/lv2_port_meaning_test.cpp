// The built LV2 bundle as lilv reads it: each enumerated parameter's port lists its choices as
// scale points, the Reserved bytes are kept off generic editors (notOnGUI), and the
// whole-instrument presets hold every byte and the instruments' state.
#include <gtest/gtest.h>
#include <lilv/lilv.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "params/param_meaning.h"
#include "plugin/plugin_params.h"
#include "plugin/plugin_programs.h"
#include "song/param_id.h"
#include "songtext/presets.h"

namespace tickwave {
namespace {

// Loads a fresh world for each test and frees it after, unlike the suite-wide world of the host
// test. A failed plugin assert in SetUp stops the test before its body runs.
class Lv2PortMeaning : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = lilv_world_new();
    lilv_world_load_all(world_);
    LilvNode* bundle = lilv_new_file_uri(world_, nullptr, TICKWAVE_LV2_BUNDLE "/");
    lilv_world_load_bundle(world_, bundle);
    lilv_node_free(bundle);
    LilvNode* uri = lilv_new_uri(world_, "urn:tickwave:instrument");
    plugin_ = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), uri);
    lilv_node_free(uri);
    ASSERT_NE(plugin_, nullptr);
  }
  void TearDown() override { lilv_world_free(world_); }

  // Returns null when no port has the symbol. The string node is freed at once, since the port
  // found belongs to the plugin.
  const LilvPort* port(const std::string& symbol) {
    LilvNode* node = lilv_new_string(world_, symbol.c_str());
    const LilvPort* found = lilv_plugin_get_port_by_symbol(plugin_, node);
    lilv_node_free(node);
    return found;
  }

  // The scale points' labels in value order.
  std::vector<std::string> scalePoints(const LilvPort* p) {
    std::vector<std::string> labels;
    LilvScalePoints* points = lilv_port_get_scale_points(plugin_, p);
    // A port without scale points gives an empty list, which is what a parameter without choices
    // expects.
    if (!points) return labels;
    LILV_FOREACH(scale_points, i, points) {
      const LilvScalePoint* point = lilv_scale_points_get(points, i);
      // Each label goes to the slot of its value, so lilv's iteration order does not matter.
      // Values 0, 1 and 2 fill slots 0 to 2, and a value missing from the port leaves its slot
      // empty, so the comparison fails.
      const auto value = static_cast<size_t>(lilv_node_as_float(lilv_scale_point_get_value(point)));
      if (labels.size() <= value) labels.resize(value + 1);
      labels[value] = lilv_node_as_string(lilv_scale_point_get_label(point));
    }
    lilv_scale_points_free(points);
    return labels;
  }

  LilvWorld* world_ = nullptr;
  const LilvPlugin* plugin_ = nullptr;
};

TEST_F(Lv2PortMeaning, EnumeratedPortsListTheirChoices) {
  // Only the first and last channels are checked. Symbols are 1-based, such as "ch1_LowpassCutoff"
  // and "ch16_LowpassCutoff".
  for (int channel : {1, 16}) {
    for (int p = 0; p < paramCount; ++p) {
      const ParamMeaning& m = paramMeaning(static_cast<ParamId>(p));
      const std::string symbol = "ch" + std::to_string(channel) + "_" + std::string(m.name);
      const LilvPort* found = port(symbol);
      ASSERT_NE(found, nullptr) << symbol;
      // Parameters that are not enumerated have no choices, so their ports must list no scale
      // points.
      const std::vector<std::string> expected(m.choices.begin(), m.choices.end());
      EXPECT_EQ(scalePoints(found), expected) << symbol;
    }
  }
}

TEST_F(Lv2PortMeaning, ReservedBytesAreNotOnGenericEditors) {
  LilvNode* notOnGui = lilv_new_uri(world_, "http://lv2plug.in/ns/ext/port-props#notOnGUI");
  for (int p = 0; p < paramCount; ++p) {
    const ParamMeaning& m = paramMeaning(static_cast<ParamId>(p));
    const std::string symbol = "ch3_" + std::string(m.name);
    // notOnGUI must be present exactly when the parameter is hidden, checked on channel 3 alone.
    EXPECT_EQ(lilv_port_has_property(plugin_, port(symbol), notOnGui), m.hidden) << symbol;
  }
  lilv_node_free(notOnGui);
}

// Each program is a preset labelled with its name, whose port values are the program's bytes and
// whose state is the plugin's own instruments property.
TEST_F(Lv2PortMeaning, PresetsAreTheProgramsWithTheirState) {
  LilvNode* presetClass = lilv_new_uri(world_, "http://lv2plug.in/ns/ext/presets#Preset");
  LilvNode* label = lilv_new_uri(world_, "http://www.w3.org/2000/01/rdf-schema#label");
  LilvNode* portPredicate = lilv_new_uri(world_, "http://lv2plug.in/ns/lv2core#port");
  LilvNode* symbolPredicate = lilv_new_uri(world_, "http://lv2plug.in/ns/lv2core#symbol");
  LilvNode* valuePredicate = lilv_new_uri(world_, "http://lv2plug.in/ns/ext/presets#value");
  LilvNode* statePredicate = lilv_new_uri(world_, "http://lv2plug.in/ns/ext/state#state");
  LilvNode* instruments = lilv_new_uri(world_, "urn:tickwave:instrument#instruments");
  // The presets the bundle relates to the plugin, found before their own data is read.
  LilvNodes* presets = lilv_plugin_get_related(plugin_, presetClass);
  std::vector<std::string> seen;
  LILV_FOREACH(nodes, i, presets) {
    const LilvNode* preset = lilv_nodes_get(presets, i);
    // Loads the data that describes this preset, so its label, ports and state can be queried.
    lilv_world_load_resource(world_, preset);
    LilvNode* name = lilv_world_get(world_, preset, label, nullptr);
    ASSERT_NE(name, nullptr);
    const std::string presetName = lilv_node_as_string(name);
    lilv_node_free(name);
    seen.push_back(presetName);
    const PluginProgram* program = nullptr;
    // Presets are matched to programs by name; if two programs shared a name, the later one would
    // win.
    for (const PluginProgram& p : pluginPrograms()) {
      if (p.name == presetName) program = &p;
    }
    ASSERT_NE(program, nullptr) << presetName;
    int ports = 0;
    LilvNodes* portNodes = lilv_world_find_nodes(world_, preset, portPredicate, nullptr);
    LILV_FOREACH(nodes, j, portNodes) {
      const LilvNode* port = lilv_nodes_get(portNodes, j);
      LilvNode* symbol = lilv_world_get(world_, port, symbolPredicate, nullptr);
      LilvNode* value = lilv_world_get(world_, port, valuePredicate, nullptr);
      ASSERT_TRUE(symbol && value);
      // Each port of the preset is matched by symbol against every plugin parameter, so a port
      // whose symbol is not a parameter adds nothing to the count.
      for (int k = 0; k < pluginParamCount; ++k) {
        if (pluginParamSymbol(k) != lilv_node_as_string(symbol)) continue;
        const ParamMeaning& m = paramMeaning(static_cast<ParamId>(paramIndexInBlock(k)));
        const uint8_t byte = program->channels[static_cast<size_t>(paramChannel(k))]
                                              [static_cast<size_t>(paramIndexInBlock(k))];
        // A choice byte past the last choice shows as the last one: byte 9 of a four-choice
        // parameter is expected as 3. Other bytes are expected as they are.
        const double shown = m.unit == ParamUnit::Choice
                                 ? std::min<double>(byte, static_cast<double>(m.choices.size() - 1))
                                 : byte;
        EXPECT_EQ(lilv_node_as_float(value), shown) << presetName << " " << pluginParamSymbol(k);
        ++ports;
      }
      lilv_node_free(symbol);
      lilv_node_free(value);
    }
    lilv_nodes_free(portNodes);
    // Matches the parameter count only if every parameter appears once among the preset's ports.
    EXPECT_EQ(ports, pluginParamCount) << presetName;
    LilvNode* state = lilv_world_get(world_, preset, statePredicate, nullptr);
    ASSERT_NE(state, nullptr) << presetName;
    // The state must hold the text under the plugin's own instruments key, not just any state.
    LilvNode* text = lilv_world_get(world_, state, instruments, nullptr);
    EXPECT_NE(text, nullptr) << presetName << ": no instruments state under the plugin's key";
    lilv_node_free(text);
    lilv_node_free(state);
  }
  // Sorted so that lilv's order does not matter; exactly these three presets, with no duplicates.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"Built-in song", "Defaults", "Starter kit"}));
  lilv_nodes_free(presets);
  for (LilvNode* n : {presetClass, label, portPredicate, symbolPredicate, valuePredicate,
                      statePredicate, instruments}) {
    lilv_node_free(n);
  }
}

// The starter kit is the preset library's drums on channels 0 to 3 and its bass on 4.
TEST(PluginPrograms, StarterKitLaysOutTheLibrary) {
  // Index 2 is expected to be the starter kit, which the next line asserts by name.
  const PluginProgram& kit = pluginPrograms()[2];
  ASSERT_EQ(kit.name, "Starter kit");
  const char* names[] = {"kick", "snare", "closed-hat", "open-hat", "bass"};
  // Channels 0 to 4 must each hold the byte block of the library preset with that name.
  for (size_t c = 0; c < std::size(names); ++c) {
    const PresetDef* preset = findBuiltinPreset(names[c]);
    ASSERT_NE(preset, nullptr) << names[c];
    EXPECT_EQ(kit.channels[c], preset->params) << names[c];
  }
  // Program 1 is required to differ from program 0.
  EXPECT_NE(pluginPrograms()[1].channels, pluginPrograms()[0].channels);
}

}  // namespace
}  // namespace tickwave
