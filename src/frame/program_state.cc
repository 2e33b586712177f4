/*
 * Defines the special members of ProgramState and copies a run's settings and tariff tables into a
 * fresh state, whose report lists, totals and Update keep their defaults.
 */
#include "frame/program_state.h"

#include "log/update.h"

namespace calltab {

// Defaulted here because the header only declares UpdateFile, and a unique_ptr needs the full type
// to delete it.
ProgramState::ProgramState() = default;
ProgramState::~ProgramState() = default;
ProgramState::ProgramState(ProgramState&&) noexcept = default;
ProgramState& ProgramState::operator=(ProgramState&&) noexcept = default;

ProgramState CopyOfSettings(const ProgramState& state) {
  ProgramState copy;
  copy.FromDay = state.FromDay;
  copy.ToDay = state.ToDay;
  copy.ZoneFilter = state.ZoneFilter;
  copy.CostMode = state.CostMode;
  copy.ShowReceived = state.ShowReceived;
  copy.ShowSent = state.ShowSent;
  copy.UpdateLog = state.UpdateLog;
  copy.LogFileName = state.LogFileName;
  copy.DelaySecs = state.DelaySecs;
  copy.UnitCost = state.UnitCost;
  copy.Zones = state.Zones;
  copy.Prefixes = state.Prefixes;
  copy.ExcludeList = state.ExcludeList;
  return copy;
}

}  // namespace calltab
