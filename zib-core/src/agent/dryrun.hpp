#pragma once

// What a command prints for --dry-run: the planned steps, their impact and
// risk, warnings and the command line that would carry the plan out.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace zib::agent {

struct Impact {
  std::uint64_t affected_objects = 0;
  std::uint64_t affected_bytes = 0;
  // The lower-case name of a RiskLevel: "low", "medium", "high" or
  // "critical" (see risk_level_name).
  std::string risk_level;
  std::optional<std::string> estimated_duration;
  std::optional<std::uint64_t> scanned_count;
  std::optional<bool> preview_truncated;
};

struct DryRunResult {
  std::string action;
  bool dry_run = true;
  Impact impact;
  std::vector<std::string> plan;      // always written, also when empty
  std::vector<std::string> warnings;  // left out when empty
  std::optional<std::string> confirm_command;
};

nlohmann::json to_json(const Impact& impact);
nlohmann::json to_json(const DryRunResult& result);

}  // namespace zib::agent
