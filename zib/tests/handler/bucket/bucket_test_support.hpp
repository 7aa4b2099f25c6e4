#pragma once

// Parsed bucket and bucket-configuration commands built from the option
// rows, an environment that points the runtime at a loopback fake object
// service, and the captured output of one in-process command.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/global_args.hpp"
#include "platform/env/environment.hpp"
#include "platform/http/http_headers.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"
#include "zib/src/cli/low_level/low_level_command.hpp"

namespace zib::jovzib::bucket_test {

// `values` by option id; a flag is set by any value. Unknown ids fail the test.
inline cli::LowLevelCommand command_of(const std::string& group, const std::string& action,
                                       const std::map<std::string, std::string>& values = {}) {
  const cli::GroupRow* row = cli::find_low_level_group(group);
  EXPECT_NE(row, nullptr) << group;
  cli::LowLevelCommand command;
  command.family = row ? row->family : cli::LowLevelFamily::BucketConfig;
  command.group = group;
  if (action.empty() || !row) return command;
  command.action = action;
  const cli::ActionRow* action_row = cli::find_low_level_action(*row, action);
  EXPECT_NE(action_row, nullptr) << group << " " << action;
  if (!action_row) return command;
  cli::ActionArgs args;
  args.record = action_row->record;
  std::size_t used = 0;
  for (const cli::OptionRow& option : action_row->options) {
    cli::ActionArgs::Field field{option.id, cli::FieldKind::Text, std::nullopt};
    auto found = values.find(option.id);
    if (found != values.end()) ++used;
    if (option.kind == cli::ValueKind::Flag) {
      field.kind = cli::FieldKind::Flag;
      field.value = found != values.end();
    } else if (option.kind == cli::ValueKind::Unsigned) {
      field.kind = cli::FieldKind::Number;
      if (found != values.end()) field.value = std::uint64_t(std::stoull(found->second));
    } else if (option.kind == cli::ValueKind::TextList) {
      field.kind = cli::FieldKind::TextList;
      field.value = std::vector<std::string>{};
    } else if (found != values.end()) {
      field.value = found->second;
    } else if (!option.default_value.empty()) {
      field.value = option.default_value;
    }
    args.fields.push_back(std::move(field));
  }
  EXPECT_EQ(used, values.size()) << "unknown option id for " << group << " " << action;
  command.args = std::move(args);
  return command;
}

inline std::string error_text(const agent::CliError& error) {
  const std::string* text = error.text();
  return text ? *text : agent::fmt_cli_error(error);
}

constexpr const char* kAccessKey = "AKBUCKET";
constexpr const char* kSecret = "secret-bucket";

// A fake object service and the environment that sends the runtime to it;
// every object-storage variable of the process is set aside meanwhile.
class FakeServiceEnv {
 public:
  FakeServiceEnv() {
    for (const auto& [name, value] : platform::env::snapshot()) {
      if (name.starts_with("ZIB_") || name.starts_with("QAVR_ZIB_")) {
        guards_.push_back(platform::env::EnvGuard::unset(name));
      }
    }
    fake.add_access_key(kAccessKey, kSecret);
    set("ZIB_ACCESS_KEY", kAccessKey);
    set("ZIB_SECRET_KEY", kSecret);
    set("ZIB_REGION", fake.region());
    set("ZIB_ENDPOINT", fake.endpoint());
    set("ZIB_MAX_RETRY_COUNT", "0");
    args.config_path = dir_.path() / "config.toml";
    testkit::write_file_text(*args.config_path, "");
    args.output = agent::OutputFormat::Json;
    args.quiet = true;  // never prompt, also at a terminal
    args.run.set = agent::CommandSetKind::ObjectStorage;
  }

  void set(std::string_view name, std::string_view value) {
    guards_.push_back(platform::env::EnvGuard::set(name, value));
  }

  testkit::FakeObjectService fake;
  agent::GlobalArgs args = agent::global_args_default();

 private:
  testkit::TempDir dir_;
  std::vector<platform::env::EnvGuard> guards_;
};

// Runs `run` with standard output captured; the printed envelope (null when
// nothing JSON was printed) and the result.
template <typename Run>
auto captured(Run run) {
  testing::internal::CaptureStdout();
  auto result = run();
  std::string text = testing::internal::GetCapturedStdout();
  nlohmann::json printed = nlohmann::json::parse(text, nullptr, false);
  if (printed.is_discarded()) printed = nullptr;
  return std::make_pair(std::move(result), std::move(printed));
}

inline std::map<std::string, std::string> query_of(const testkit::ObjectRequest& request) {
  std::map<std::string, std::string> out;
  for (const auto& [key, value] : request.query) out[key] = value;
  return out;
}

inline std::optional<std::string> header_of(const testkit::ObjectRequest& request, std::string_view name) {
  for (const auto& [key, value] : request.received.headers) {
    if (platform::header_name_equals(key, name)) return value;
  }
  return std::nullopt;
}

}  // namespace zib::jovzib::bucket_test
