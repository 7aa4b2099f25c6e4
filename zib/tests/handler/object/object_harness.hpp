#pragma once

// Runs `jov-zib object …` lines (or another group's, with its two halves)
// in-process against the loopback fake
// object service with its object-action routes: the line is parsed as the
// entry parses it, the action runs on a client signed for the fake, and
// the printed envelope is captured.

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/global_args.hpp"
#include "platform/env/environment.hpp"
#include "agent/command_set_kind.hpp"
#include "testkit/fake_object_service/object_action_routes.hpp"
#include "zib/src/handler/object/object_group.hpp"
#include "zib/tests/cli/low_level/parse_line/parse_line.hpp"
#include "zib/tests/domain/support/fake_service_client.hpp"

namespace zib::jovzib::object::testing {

struct ObjectHarness {
  explicit ObjectHarness(std::uint32_t retries = 3)
      : service(retries) {
    state = testkit::add_object_action_routes(service.fake);
    service.fake.create_bucket("bkt");
    args.output = agent::OutputFormat::Json;
    args.run.set = agent::CommandSetKind::ObjectStorage;
  }

  struct Run {
    Result<std::optional<int>> before = std::optional<int>();
    Result<void> ran;
    std::string printed;
    std::string raw;
    nlohmann::json envelope() const { return nlohmann::json::parse(printed); }
  };

  // Parses and runs one line; `stdin_text` feeds `--body -`; a run that
  // cannot prompt (no terminal) like a script.
  // The global --confirm and --yes are taken from the line into `args`.
  Run run(std::vector<std::string> words, const std::string& stdin_text = {}) {
    Run out;
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (words[i] == "--confirm" && i + 1 < words.size()) {
        args.confirm = words[i + 1];
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(i), words.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        --i;
      } else if (words[i] == "--yes") {
        args.yes = true;
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(i));
        --i;
      }
    }
    auto command = cli::testing::parse_line(words);
    if (!command) {
      out.ran = platform::Unexpected(agent::CliError::validation("parse: " + command.error().message));
      return out;
    }
    std::istringstream in(stdin_text);
    std::ostringstream printed;
    std::ostringstream raw;
    std::istringstream answers(prompt_answers);
    ObjectSession session{&in, &raw, handler::OutputTarget{printed, {"jov-zib-cli", "jov-zib", "object"}},
                          handler_common::ConfirmConsole{&answers, &prompt, terminal, terminal}};
    out.before = before_runtime(args, *command, session);
    if (out.before && !*out.before) out.ran = run_action(args, *service.client, *command, session);
    out.printed = printed.str();
    out.raw = raw.str();
    return out;
  }

  // The requests the fake received, without the harness's own.
  std::vector<testkit::ObjectRequest> requests() const { return service.fake.requests(); }

  // The group's two halves; the object group's unless a test sets others.
  std::function<Result<std::optional<int>>(const agent::GlobalArgs&, const cli::LowLevelCommand&, ObjectSession&)>
      before_runtime = answer_before_runtime;
  std::function<Result<void>(const agent::GlobalArgs&, const infra::ZibClient&, const cli::LowLevelCommand&,
                             ObjectSession&)>
      run_action = run_object_action;

  domain::testing::FakeServiceClient service;
  std::shared_ptr<testkit::ObjectActionState> state;
  agent::GlobalArgs args;
  bool terminal = false;
  std::string prompt_answers;
  std::ostringstream prompt;
};

inline std::optional<std::string> header_of(const testkit::ObjectRequest& request, const std::string& name) {
  for (const auto& [key, value] : request.received.headers) {
    if (key.size() == name.size() &&
        std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
      return value;
    }
  }
  return std::nullopt;
}

inline std::size_t header_count(const testkit::ObjectRequest& request, const std::string& name) {
  std::size_t n = 0;
  for (const auto& [key, value] : request.received.headers) {
    n += key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
           return std::tolower(a) == std::tolower(b);
         });
  }
  return n;
}

}  // namespace zib::jovzib::object::testing
