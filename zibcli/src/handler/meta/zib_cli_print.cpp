#include "zibcli/src/handler/meta/zib_cli_print.hpp"

#include <utility>

namespace zib::zibcli::handler {

platform::Expected<int, agent::CliError> print_zib_cli_record(
    const agent::GlobalArgs& args, std::string path, nlohmann::json data,
    const jovzib::handler::OutputTarget& target) {
  auto printed = jovzib::handler::output_result_with_columns(
      args, agent::Envelope::success(std::move(path), std::move(data)), std::nullopt, target);
  if (!printed) return platform::Unexpected(std::move(printed.error()));
  return 0;
}

}  // namespace zib::zibcli::handler
