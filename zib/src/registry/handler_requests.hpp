#pragma once

// The requests the bucket, object, multipart, turbo and bucket-configuration
// handlers send, one row per command: the service API name where it is
// known, the HTTP method and the command's risk. The advanced groups keep their own request
// table beside their handler.

#include <span>
#include <string_view>

#include "agent/describe.hpp"

namespace zib::jovzib::registry {

struct HandlerRequest {
  std::string_view command;  // "jov-zib bucket create"
  std::string_view api;      // "CreateBucket"; empty where no API name is known
  std::string_view method;   // "PUT"
  // The command's one risk: its capability row, its describe record and its
  // guard read it.
  agent::RiskLevel risk = agent::RiskLevel::Low;
};

std::span<const HandlerRequest> handler_requests();

// The row of `command`; nullptr when no handler row names it.
const HandlerRequest* find_handler_request(std::string_view command);

}  // namespace zib::jovzib::registry
