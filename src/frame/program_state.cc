#include "frame/program_state.h"

#include "log/update.h"

namespace calltab {

ProgramState::ProgramState() = default;
ProgramState::~ProgramState() = default;
ProgramState::ProgramState(ProgramState&&) noexcept = default;
ProgramState& ProgramState::operator=(ProgramState&&) noexcept = default;

}  // namespace calltab
