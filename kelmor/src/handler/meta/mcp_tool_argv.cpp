#include "kelmor/src/handler/meta/mcp_tool_argv.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "kelmor/src/handler/meta/api_metadata.hpp"
#include "kelmor/src/handler/meta/catalog.hpp"
#include "kelmor/src/handler/meta/command_parameters.hpp"

namespace zib::kelmor::handler {
namespace {

using agent::CliError;
using platform::Unexpected;

constexpr std::string_view kSetPrefix = "jov-kelmor ";

// Call arguments that steer the call instead of naming a parameter.
constexpr std::array<std::string_view, 10> kReservedArguments = {
    "confirm", "describe", "dry_run", "endpoint", "execute",
    "output",  "profile",  "quiet",   "region",   "verbose"};

bool is_reserved(std::string_view name) {
  return std::find(kReservedArguments.begin(), kReservedArguments.end(), name) !=
         kReservedArguments.end();
}

std::optional<std::string> text_argument(const nlohmann::json& arguments, const char* name) {
  auto found = arguments.find(name);
  if (found == arguments.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

bool flag_argument(const nlohmann::json& arguments, const char* name, bool fallback) {
  auto found = arguments.find(name);
  if (found == arguments.end() || !found->is_boolean()) return fallback;
  return found->get<bool>();
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

platform::Expected<std::optional<std::string>, CliError> checked_endpoint(
    const KelmorToolDefaults& defaults, const nlohmann::json& arguments) {
  std::optional<std::string> requested = text_argument(arguments, "endpoint");
  if (!requested) return defaults.endpoint;
  if (defaults.allow_any_endpoint) return requested;
  std::optional<std::string> host = endpoint_host(*requested);
  const auto& allowed = defaults.allowed_endpoint_hosts;
  if (host && std::find(allowed.begin(), allowed.end(), *host) != allowed.end()) return requested;
  return Unexpected(CliError::validation(
      "MCP argument 'endpoint' must name the profile's own endpoint host; start serve with "
      "JOV_KELMOR_MCP_ALLOW_ANY_ENDPOINT=1 to allow other hosts"));
}

void push_option(std::vector<std::string>& argv, std::string_view option, std::string value) {
  argv.push_back(std::string(option) + "=" + std::move(value));
}

platform::Expected<void, CliError> push_global_options(std::vector<std::string>& argv,
                                                       const KelmorToolDefaults& defaults,
                                                       const nlohmann::json& arguments) {
  push_option(argv, "--output", text_argument(arguments, "output").value_or("json"));
  push_option(argv, "--profile", text_argument(arguments, "profile").value_or(defaults.profile));
  std::optional<std::string> region = text_argument(arguments, "region");
  if (!region) region = defaults.region;
  if (region) push_option(argv, "--region", *region);
  auto endpoint = checked_endpoint(defaults, arguments);
  if (!endpoint) return Unexpected(std::move(endpoint.error()));
  if (*endpoint) push_option(argv, "--endpoint", **endpoint);
  const std::pair<const char*, bool> flags[] = {{"dry_run", defaults.dry_run},
                                                {"describe", defaults.describe},
                                                {"verbose", defaults.verbose},
                                                {"quiet", defaults.quiet}};
  for (const auto& [name, fallback] : flags) {
    if (!flag_argument(arguments, name, fallback)) continue;
    std::string option = "--" + std::string(name);
    std::replace(option.begin(), option.end(), '_', '-');
    argv.push_back(std::move(option));
  }
  return {};
}

bool has_parameter(const KelmorCatalogEntry& entry, std::string_view name) {
  return std::any_of(entry.parameters.begin(), entry.parameters.end(),
                     [&](const KelmorCatalogParameter& row) { return row.name == name; });
}

platform::Expected<void, CliError> check_argument_names(const KelmorCatalogEntry& entry,
                                                        const nlohmann::json& arguments) {
  // nlohmann's object keeps its keys in byte order.
  for (const auto& [name, value] : arguments.items()) {
    if (name == "confirm" && !entry.supports_force) {
      // Only commands that guard destructive work take a confirmation.
    } else if (is_reserved(name) || has_parameter(entry, name)) {
      continue;
    }
    return Unexpected(CliError::validation("unknown argument '" + name + "' for MCP tool '" +
                                           std::string(entry.command) + "'"));
  }
  return {};
}

// A positional value is one scalar word that cannot be read as an option.
platform::Expected<std::optional<std::string>, CliError> positional_word(
    const KelmorCatalogEntry& entry, std::string_view name, const nlohmann::json& value) {
  auto refuse = [&](std::string_view why) {
    return Unexpected(CliError::validation("MCP argument '" + std::string(name) + "' for MCP tool '" +
                                           std::string(entry.command) + "' " + std::string(why)));
  };
  if (value.is_null()) return std::optional<std::string>();
  if (value.is_array() || value.is_object()) return refuse("must be a single scalar value");
  std::string word = value.is_string() ? value.get<std::string>() : value.dump();
  if (!word.empty() && word.front() == '-') return refuse("must not begin with '-'");
  return std::optional<std::string>(std::move(word));
}

platform::Expected<void, CliError> check_inline_requests(const nlohmann::json& value) {
  if (value.is_string()) return check_inline_api_request(value.get<std::string>());
  if (!value.is_array()) return {};
  for (const nlohmann::json& element : value) {
    if (auto checked = check_inline_requests(element); !checked) return checked;
  }
  return {};
}

}  // namespace

bool is_kelmor_positional_parameter(std::string_view catalog_command, std::string_view name) {
  if (catalog_command == "jov-kelmor cp" || catalog_command == "jov-kelmor mv" ||
      catalog_command == "jov-kelmor sync") {
    return name == "source" || name == "destination";
  }
  if (catalog_command == "jov-kelmor crt" || catalog_command == "jov-kelmor del" ||
      catalog_command == "jov-kelmor ls" || catalog_command == "jov-kelmor rm") {
    return name == "path";
  }
  if (catalog_command == "jov-kelmor api") return name == "group" || name == "action";
  if (catalog_command == "jov-kelmor completion") return name == "shell";
  return false;
}

platform::Expected<void, CliError> push_kelmor_argument_value(std::vector<std::string>& argv,
                                                              std::string_view option,
                                                              const nlohmann::json& value) {
  if (value.is_null()) return {};
  if (value.is_object()) {
    return Unexpected(
        CliError::validation("MCP typed command arguments must be scalar values or arrays"));
  }
  if (value.is_array()) {
    for (const nlohmann::json& element : value) {
      if (auto pushed = push_kelmor_argument_value(argv, option, element); !pushed) return pushed;
    }
    return {};
  }
  if (value.is_boolean()) {
    push_option(argv, option, value.get<bool>() ? "true" : "false");
  } else if (value.is_string()) {
    push_option(argv, option, value.get<std::string>());
  } else {
    push_option(argv, option, value.dump());
  }
  return {};
}

std::optional<std::string> endpoint_host(std::string_view endpoint) {
  std::size_t scheme = endpoint.find("://");
  std::string_view rest = scheme == std::string_view::npos ? endpoint : endpoint.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (rest.empty() || rest.find('@') != std::string_view::npos) return std::nullopt;
  return lower(std::string(rest));
}

ArgvResult build_kelmor_tool_argv(const KelmorToolDefaults& defaults,
                                  std::string_view catalog_command,
                                  const nlohmann::json& arguments) {
  const KelmorCatalogEntry* entry = find_kelmor_catalog_entry(catalog_command);
  if (!entry || !catalog_command.starts_with(kSetPrefix)) {
    return Unexpected(CliError::validation("unknown typed MCP command '" +
                                           std::string(catalog_command) + "'"));
  }
  std::vector<std::string> argv;
  if (auto pushed = push_global_options(argv, defaults, arguments); !pushed) {
    return Unexpected(std::move(pushed.error()));
  }
  // The child is the drive set's own program: the set name is implied.
  std::string_view words = catalog_command.substr(kSetPrefix.size());
  for (std::size_t start = 0; start < words.size();) {
    std::size_t end = std::min(words.find(' ', start), words.size());
    if (end > start) argv.emplace_back(words.substr(start, end - start));
    start = end + 1;
  }
  if (auto checked = check_argument_names(*entry, arguments); !checked) {
    return Unexpected(std::move(checked.error()));
  }

  std::vector<std::string> positionals;
  for (const KelmorCatalogParameter& row : entry->parameters) {
    if (!is_kelmor_positional_parameter(catalog_command, row.name)) continue;
    auto found = arguments.find(std::string(row.name));
    if (found == arguments.end()) {
      if (!row.required) continue;
      return Unexpected(CliError::validation("missing required argument '" + std::string(row.name) +
                                             "' for MCP tool '" + std::string(catalog_command) + "'"));
    }
    auto word = positional_word(*entry, row.name, *found);
    if (!word) return Unexpected(std::move(word.error()));
    if (*word) positionals.push_back(std::move(**word));
  }
  for (const KelmorCatalogParameter& row : entry->parameters) {
    if (is_kelmor_positional_parameter(catalog_command, row.name)) continue;
    auto found = arguments.find(std::string(row.name));
    if (found == arguments.end()) continue;
    if (catalog_command == "jov-kelmor api" && row.name == "request") {
      // A call names its request inline; it never makes the server read a file.
      if (auto inline_only = check_inline_requests(*found); !inline_only) {
        return Unexpected(std::move(inline_only.error()));
      }
    }
    std::string option = "--" + std::string(row.name);
    std::replace(option.begin(), option.end(), '_', '-');
    if (is_kelmor_boolean_parameter(row.name)) {
      if (found->is_boolean() && found->get<bool>()) argv.push_back(std::move(option));
      continue;
    }
    if (auto pushed = push_kelmor_argument_value(argv, option, *found); !pushed) {
      return Unexpected(std::move(pushed.error()));
    }
  }
  if (auto confirm = text_argument(arguments, "confirm")) push_option(argv, "--confirm", *confirm);
  if (!positionals.empty()) {
    argv.emplace_back("--");
    argv.insert(argv.end(), positionals.begin(), positionals.end());
  }
  return argv;
}

}  // namespace zib::kelmor::handler
