// The built LV2 bundle as lilv reads it: each enumerated parameter's port lists its choices as
// scale points, and the Reserved bytes are kept off generic editors (notOnGUI).
#include <gtest/gtest.h>
#include <lilv/lilv.h>

#include <string>
#include <vector>

#include "params/param_meaning.h"
#include "song/param_id.h"

namespace tickwave {
namespace {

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
    if (!points) return labels;
    LILV_FOREACH(scale_points, i, points) {
      const LilvScalePoint* point = lilv_scale_points_get(points, i);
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
  for (int channel : {1, 16}) {
    for (int p = 0; p < paramCount; ++p) {
      const ParamMeaning& m = paramMeaning(static_cast<ParamId>(p));
      const std::string symbol = "ch" + std::to_string(channel) + "_" + std::string(m.name);
      const LilvPort* found = port(symbol);
      ASSERT_NE(found, nullptr) << symbol;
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
    EXPECT_EQ(lilv_port_has_property(plugin_, port(symbol), notOnGui), m.hidden) << symbol;
  }
  lilv_node_free(notOnGui);
}

}  // namespace
}  // namespace tickwave
