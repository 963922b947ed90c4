// tickwave param-table: the table of parameter meanings as CSV, one row per
// parameter and byte, for scripts that need the engine's values (the
// sound-design measurements compare their renders against it).
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string_view>

#include "params/param_meaning.h"
#include "tools/commands.h"

namespace tickwave {

namespace {

// The unit as the CSV names it: the unit of the value column.
std::string_view unitName(ParamUnit unit) {
  switch (unit) {
    case ParamUnit::Number:
      return "number";
    case ParamUnit::Decibel:
      return "dB";
    case ParamUnit::Hertz:
      return "Hz";
    case ParamUnit::Time:
      return "s";
    case ParamUnit::Semitones:
      return "st";
    case ParamUnit::Percent:
      return "%";
    case ParamUnit::Pan:
      return "pan %";
    case ParamUnit::Choice:
      return "choice";
  }
  return "number";
}

// Values with 17 significant digits read back to the same double; an endless
// time is "inf", a silent gain "-inf".
int printTable() {
  std::printf("param,section,unit,byte,value,text\n");
  for (int p = 0; p < paramCount; ++p) {
    const auto id = static_cast<ParamId>(p);
    const ParamMeaning& meaning = paramMeaning(id);
    if (meaning.hidden) continue;
    for (int byte = 0; byte < 256; ++byte) {
      const auto b = static_cast<uint8_t>(byte);
      std::printf("%.*s,%.*s,%.*s,%d,%.17g,\"%s\"\n", static_cast<int>(meaning.name.size()),
                  meaning.name.data(), static_cast<int>(meaning.section.size()),
                  meaning.section.data(), static_cast<int>(unitName(meaning.unit).size()),
                  unitName(meaning.unit).data(), byte, paramValue(id, b),
                  paramValueText(id, b).c_str());
    }
  }
  return 0;
}

}  // namespace

void addParamTableCommand(CLI::App& app) {
  CLI::App* cmd = app.add_subcommand(
      "param-table",
      "Print each parameter's value for every byte, in its unit, as CSV (docs/sound-design.md)");
  cmd->callback([] { throw CLI::RuntimeError(printTable()); });
}

}  // namespace tickwave
