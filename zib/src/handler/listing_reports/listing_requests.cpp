#include "zib/src/handler/listing_reports/listing_requests.hpp"

#include <set>

#include "zib/src/handler/run_setup/command_label.hpp"

namespace zib::jovzib::handler {

QueryMap build_list_objects_query(std::uint32_t page_size) {
  return {{"list-type", "2"}, {"max-keys", std::to_string(page_size)}};
}

HandlerResult<void> check_ls_max_keys(const agent::RunContext& run, std::uint32_t max_keys) {
  if (max_keys > 0) return {};
  return platform::Unexpected(
      agent::CliError::validation(set_command(run, "ls") + " --max-keys must be greater than 0"));
}

std::optional<std::string> child_prefix_form(std::string_view text) {
  std::string form = with_trailing_slash(text);
  if (form.empty()) return std::nullopt;
  return form;
}

LsPageFold fold_ls_page(std::vector<ListedObject> objects,
                        const std::vector<std::string>& common_prefixes,
                        const std::optional<std::string>& requested_prefix) {
  LsPageFold fold;
  fold.prefixes = common_prefixes;
  std::set<std::string> seen(common_prefixes.begin(), common_prefixes.end());
  const std::optional<std::string> current =
      requested_prefix && requested_prefix->ends_with('/') ? requested_prefix : std::nullopt;
  for (auto& object : objects) {
    if (current && object.key == *current) continue;
    if (seen.contains(object.key)) continue;
    if (object.key.ends_with('/')) {
      seen.insert(object.key);
      fold.prefixes.push_back(object.key);
      continue;
    }
    fold.objects.push_back(std::move(object));
  }
  return fold;
}

}  // namespace zib::jovzib::handler
