#include "zib/src/handler/high_level/bucket_type_probe.hpp"

#include <string>

#include "platform/text/ascii_case.hpp"
#include "zib/src/domain/bucket/bucket_operations.hpp"

namespace zib::jovzib::handler {

infra::ClientResult<bool> detect_bucket_type(const infra::ZibClient& client, std::string_view bucket) {
  auto head = domain::head_bucket(client, bucket);
  if (!head) return platform::Unexpected(head.error());
  const nlohmann::json* data = head->data();
  if (!data || !data->is_object() || !data->contains("bucket_type") || !(*data)["bucket_type"].is_string()) {
    return false;
  }
  return platform::ascii_lower((*data)["bucket_type"].get<std::string>()) == "hns";
}

}  // namespace zib::jovzib::handler
