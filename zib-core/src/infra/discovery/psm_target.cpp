#include "infra/discovery/psm_target.hpp"

#include <algorithm>

#include "infra/discovery/text_values.hpp"
#include "platform/text/ascii_case.hpp"

namespace zib::infra {

std::string_view addr_family_name(AddrFamily family) {
  switch (family) {
    case AddrFamily::DualStack: return "dual-stack";
    case AddrFamily::V4: return "v4";
    case AddrFamily::V6: return "v6";
  }
  return "dual-stack";
}

platform::Expected<std::optional<PsmTarget>, agent::CliError> build_psm_target(
    const std::optional<std::string>& psm, const std::optional<std::string>& idc,
    const std::optional<std::string>& cluster, const std::optional<std::string>& addr_family) {
  const auto service = trimmed_non_empty(psm);
  if (!service) return std::optional<PsmTarget>();
  PsmTarget target;
  target.psm = *service;
  target.idc = trimmed_non_empty(idc).value_or("");
  target.cluster = trimmed_non_empty(cluster).value_or("default");
  if (const auto family = trimmed_non_empty(addr_family)) {
    std::string key = *family;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) {
      return c == '_' ? '-' : platform::ascii_lower(static_cast<char>(c));
    });
    if (key == "v4") {
      target.addr_family = AddrFamily::V4;
    } else if (key == "v6") {
      target.addr_family = AddrFamily::V6;
    } else if (key == "dual-stack") {
      target.addr_family = AddrFamily::DualStack;
    } else {
      return platform::Unexpected(
          agent::CliError::validation("Invalid addr_family '" + *family + "'; expected v4, v6, or dual-stack"));
    }
  }
  return std::optional<PsmTarget>(std::move(target));
}

}  // namespace zib::infra
