#include "agent/dryrun.hpp"

#include "agent/json_fields.hpp"

namespace zib::agent {

nlohmann::json to_json(const Impact& impact) {
  nlohmann::json out = {
      {"affected_objects", impact.affected_objects},
      {"affected_bytes", impact.affected_bytes},
      {"risk_level", impact.risk_level},
  };
  detail::set_if_present(out, "estimated_duration", impact.estimated_duration);
  detail::set_if_present(out, "scanned_count", impact.scanned_count);
  detail::set_if_present(out, "preview_truncated", impact.preview_truncated);
  return out;
}

nlohmann::json to_json(const DryRunResult& result) {
  nlohmann::json out = {
      {"action", result.action},
      {"dry_run", result.dry_run},
      {"impact", to_json(result.impact)},
      {"plan", result.plan},
  };
  if (!result.warnings.empty()) out["warnings"] = result.warnings;
  detail::set_if_present(out, "confirm_command", result.confirm_command);
  return out;
}

}  // namespace zib::agent
