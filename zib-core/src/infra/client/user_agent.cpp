/*
 * Joins a client name, looked up in the environment on each call, with the product version; a
 * value of only white space counts as unset.
 */
#include "infra/client/user_agent.hpp"

#include <string_view>

#include "platform/base/version.hpp"
#include "platform/env/environment.hpp"
#include "platform/text/whitespace.hpp"

namespace zib::infra {

std::string user_agent() {
  std::string name = "jov-storage-uni-cli";
  if (auto configured = platform::env::get("JOV_STORAGE_UNI_USER_AGENT_NAME")) {
    if (!platform::trim_unicode_whitespace(*configured).empty()) name = std::move(*configured);
  }
  return name + "/v" + std::string(platform::product_version());
}

}  // namespace zib::infra
