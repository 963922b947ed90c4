// tickwave param-table: the table of parameter meanings as scripts read it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line_test.h"
#include "params/param_meaning.h"

namespace tickwave {
namespace {

using testing::Outcome;

class ParamTable : public testing::CommandLineTest {};

// Every shown parameter has a row for each byte, in order, whose value reads
// back to exactly the engine's value (an endless time as inf, silence as -inf)
// and whose text is the value text.
TEST_F(ParamTable, EveryShownParameterAndByteReadsBackToTheEnginesValue) {
  const Outcome r = run("param-table");
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "param,section,unit,byte,value,text");
  for (int p = 0; p < paramCount; ++p) {
    const auto id = static_cast<ParamId>(p);
    const ParamMeaning& meaning = paramMeaning(id);
    if (meaning.hidden) continue;
    for (int byte = 0; byte < 256; ++byte) {
      ASSERT_TRUE(std::getline(lines, line)) << meaning.name << " " << byte;
      // Five plain fields, then the quoted text (which may hold commas).
      std::vector<std::string> fields;
      size_t start = 0;
      for (int f = 0; f < 5; ++f) {
        const size_t comma = line.find(',', start);
        ASSERT_NE(comma, std::string::npos) << line;
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
      }
      EXPECT_EQ(fields[0], meaning.name);
      EXPECT_EQ(fields[1], meaning.section);
      EXPECT_EQ(fields[3], std::to_string(byte));
      const double value = std::strtod(fields[4].c_str(), nullptr);
      const double engine = paramValue(id, static_cast<uint8_t>(byte));
      if (std::isnan(engine)) {
        EXPECT_TRUE(std::isnan(value)) << line;
      } else {
        EXPECT_EQ(value, engine) << line;
      }
      EXPECT_EQ(line.substr(start), "\"" + paramValueText(id, static_cast<uint8_t>(byte)) + "\"");
    }
  }
  EXPECT_FALSE(std::getline(lines, line)) << line;
}

}  // namespace
}  // namespace tickwave
