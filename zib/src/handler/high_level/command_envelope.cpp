#include "zib/src/handler/high_level/command_envelope.hpp"

#include "zib/src/handler/output/output.hpp"

namespace zib::jovzib::handler {

agent::Envelope relabeled(const agent::Envelope& envelope, std::string label) {
  const nlohmann::json* data = envelope.data();
  auto shown = agent::Envelope::success(std::move(label), data ? *data : nlohmann::json(nullptr));
  shown.with_request_id(envelope.request_id());
  shown.with_pagination(envelope.pagination());
  return shown;
}

platform::Expected<int, agent::CliError> print_envelope(const agent::GlobalArgs& args,
                                                        const agent::Envelope& envelope) {
  if (auto printed = output_result(args, envelope, run_output_target(args.run)); !printed) return platform::Unexpected(printed.error());
  return 0;
}

}  // namespace zib::jovzib::handler
