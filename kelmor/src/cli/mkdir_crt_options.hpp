#pragma once

// The `mkdir` command (a folder inside a space) and the `crt` command (an
// instance, or a space of an instance), with the service tier of a new
// instance.

#include <array>
#include <optional>
#include <string>

#include "kelmor/src/cli/target_options.hpp"
#include "kelmor/src/cli/value_types.hpp"
#include "platform/base/expected.hpp"
#include "platform/cli/arg_def.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::kelmor::cli {

// The service tier of a newly created instance; the names are also the
// tier words of the creation request.
enum class ServiceType { Saas, Paas, Quillet };


// The command-line word and help text of one tier.
platform::cli::PossibleValue service_type_possible_value(ServiceType type);

struct MkdirArgs {
  DriveTargetArgs target;  // PATH, --by-name, --instance, --space, --folder
  bool parents = false;

  friend bool operator==(const MkdirArgs&, const MkdirArgs&) = default;
};

// Which options fit an instance and which a space, and the defaults of the
// tier and the owner, are decided when the command runs.
struct CreateArgs {
  DriveTargetArgs target;  // PATH, --by-name, --instance, --space
  std::optional<std::string> display_name;
  std::optional<std::string> description;
  bool index_enabled = false;
  std::optional<ServiceType> service_type;
  std::optional<OwnerType> owner_type;
  std::optional<std::string> owner_id;

  friend bool operator==(const CreateArgs&, const CreateArgs&) = default;
};

platform::cli::CommandDef mkdir_command();
platform::Expected<MkdirArgs, platform::cli::ParseError> mkdir_args_from_matches(
    const platform::cli::Matches& matches);

platform::cli::CommandDef crt_command();
platform::Expected<CreateArgs, platform::cli::ParseError> crt_args_from_matches(
    const platform::cli::Matches& matches);

}  // namespace zib::kelmor::cli

namespace zib::platform::cli {

template <>
struct ClosedValues<kelmor::cli::ServiceType> {
  static constexpr std::array<ClosedValue<kelmor::cli::ServiceType>, 3> entries{{
      {kelmor::cli::ServiceType::Saas, "saas", "Software-as-a-service Instance"},
      {kelmor::cli::ServiceType::Paas, "paas", "Platform-as-a-service Instance"},
      {kelmor::cli::ServiceType::Quillet, "quillet", "Quillet service Instance"},
  }};
};

}  // namespace zib::platform::cli
