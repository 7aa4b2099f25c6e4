/*
 * Joins a product name, or the default for a blank one, with the product version as one
 * identification string.
 */
#include "infra/user_agent/user_agent.hpp"

#include "platform/text/whitespace.hpp"
#include "platform/version/version.hpp"

namespace zib::infra {

std::string user_agent(std::string_view name) {
  if (platform::is_blank(name)) name = "jov-storage-uni-cli";
  return std::string(name) + "/v" + std::string(platform::product_version());
}

}  // namespace zib::infra
