#include "zib/src/handler/config/config_keys.hpp"

#include <array>

#include "infra/config/secret_masking.hpp"

namespace zib::jovzib::handler {
namespace {

using agent::CliError;
using platform::Unexpected;

constexpr std::array<std::string_view, 20> kBinaryScoped = {
    "psm",           "idc",             "cluster",          "endpoint",         "auth_mode",
    "account_id",    "addr_family",     "addr-family",      "checkpoint_dir",   "requesttimeout",
    "connecttimeout", "maxconnections", "max_retry_count",  "request_timeout",  "connect_timeout",
    "max_connections", "control_endpoint", "batch_report_dir", "progress_enabled",
    "batch_report_format"};

constexpr std::array<std::string_view, 3> kCredentialFields = {"access_key_id", "secret_access_key",
                                                               "security_token"};
constexpr std::array<std::string_view, 5> kDiscoveryFields = {"psm", "idc", "cluster", "addr_family",
                                                              "addr-family"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& words, std::string_view word) {
  for (std::string_view candidate : words) {
    if (candidate == word) return true;
  }
  return false;
}

std::vector<std::string> split_key(std::string_view key) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = key.find('.', start);
    out.emplace_back(key.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return out;
    start = dot + 1;
  }
}

ConfigResult<void> check_path(const std::vector<std::string>& path, infra::ConfigSection kind) {
  const std::string& field = path.back();
  // -1: no section named; else the section's value.
  int section = -1;
  if (path.size() == 3) {
    if (auto parsed = infra::parse_config_section_name(path[1])) section = static_cast<int>(*parsed);
  }
  const int jov_zib = static_cast<int>(infra::ConfigSection::JovZib);
  if (path.size() == 3 && path[1] == "zib" && field == "control_endpoint") {
    return Unexpected(CliError::validation(
        "control_endpoint is only supported by jov-zib; use `jov-zib config set control_endpoint <value>`"));
  }
  if (contains(kDiscoveryFields, field) &&
      (kind == infra::ConfigSection::JovZib || section == jov_zib)) {
    return Unexpected(CliError::validation("PSM config fields are only supported by zib"));
  }
  if (field == "auth_mode") {
    if (kind == infra::ConfigSection::Zib) {
      return Unexpected(CliError::validation(
          "auth_mode is not supported by zib; use `jov-zib config set auth_mode <aksk|unified>`"));
    }
    if (section == static_cast<int>(infra::ConfigSection::Kelmor)) {
      return Unexpected(CliError::validation(
          "auth_mode for kelmor is only supported by jov-kelmor; use `jov-kelmor config set auth_mode "
          "<aksk|oauth|unified>`"));
    }
    if (path.size() == 3 && section != jov_zib) {
      return Unexpected(
          CliError::validation("auth_mode is not supported in the " + path[1] + " config namespace"));
    }
  }
  return {};
}

}  // namespace

namespace {

bool is_binary_scoped_key(std::string_view field) { return contains(kBinaryScoped, field); }

}  // namespace

bool is_secret_key_path(std::string_view key) {
  const std::size_t dot = key.rfind('.');
  return infra::is_sensitive_key(dot == std::string_view::npos ? key : key.substr(dot + 1));
}

ConfigResult<std::vector<std::string>> normalize_config_key_path(std::string_view key,
                                                                 std::string_view profile,
                                                                 infra::ConfigSection kind) {
  if (profile.empty()) {
    return Unexpected(CliError::validation("Invalid profile name: profile must not be empty"));
  }
  std::vector<std::string> segments = split_key(key);
  for (const std::string& segment : segments) {
    if (segment.empty()) {
      return Unexpected(CliError::validation(
          "Invalid config key '" + std::string(key) +
          "'. Expected: <field> or <profile>.<field> or <profile>.<binary>.<field>"));
    }
  }
  if (segments.size() > 3) {
    return Unexpected(CliError::validation("Invalid config key '" + std::string(key) +
                                           "': too many segments (max 3)"));
  }
  std::vector<std::string> path;
  if (segments.size() == 1) {
    const std::string& field = segments[0];
    if (contains(kCredentialFields, field) || is_binary_scoped_key(field)) {
      path = {std::string(profile), std::string(infra::config_section_name(kind)), field};
    } else {
      path = {std::string(profile), field};
    }
  } else if (segments.size() == 2 && is_binary_scoped_key(segments[1])) {
    path = {segments[0], std::string(infra::config_section_name(kind)), segments[1]};
  } else {
    path = std::move(segments);
  }
  if (auto checked = check_path(path, kind); !checked) return Unexpected(std::move(checked.error()));
  return path;
}

}  // namespace zib::jovzib::handler
