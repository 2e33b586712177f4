#include "frame/program_state.h"

#include "log/update.h"

namespace calltab {

ProgramState::ProgramState() = default;
ProgramState::~ProgramState() = default;

}  // namespace calltab
