#pragma once

// The discovery settings of one object-storage client: which service to find
// (`psm`), in which data centre and cluster, and over which address family.

#include <optional>
#include <string>
#include <string_view>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::infra {

enum class AddrFamily { DualStack, V4, V6 };

// "dual-stack", "v4" or "v6".
std::string_view addr_family_name(AddrFamily family);

struct PsmTarget {
  std::string psm;      // trimmed, never empty
  std::string idc;      // trimmed; empty when not configured
  std::string cluster;  // trimmed; "default" when not configured
  std::optional<AddrFamily> addr_family;
};

// None when `psm` is absent or blank; the validation error "Invalid
// addr_family '{}'; expected v4, v6, or dual-stack" for an unknown family
// (compared trimmed, ASCII lower-cased, "_" read as "-").
platform::Expected<std::optional<PsmTarget>, agent::CliError> build_psm_target(
    const std::optional<std::string>& psm, const std::optional<std::string>& idc,
    const std::optional<std::string>& cluster, const std::optional<std::string>& addr_family);

}  // namespace zib::infra
