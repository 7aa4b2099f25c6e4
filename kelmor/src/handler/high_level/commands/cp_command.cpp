#include "kelmor/src/handler/high_level/commands/high_level_commands.hpp"

#include "kelmor/src/handler/high_level/cp_transfer.hpp"

namespace zib::kelmor::handler {

CommandOutcome run_cp_command(const agent::GlobalArgs& args, CommandContext& context, const cli::CpArgs& cp,
                              std::ostream& out) {
  return run_cp_transfer(args, context, cp, out);
}

}  // namespace zib::kelmor::handler
