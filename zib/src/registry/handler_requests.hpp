#pragma once

// The requests the bucket, object, multipart, turbo and bucket-configuration
// handlers send, one row per command: the service API name where it is
// known, the HTTP method, the command's risk and whether it deletes data.
// The groups' action tables hold each action's request parts and texts and
// read its API name and method here. The advanced groups keep their own
// request table (advanced_tables).

#include <span>
#include <string_view>

#include "agent/describe.hpp"

namespace zib::jovzib::registry {

struct HandlerRequest {
  std::string_view command;  // "jov-zib bucket create"
  std::string_view api;      // "CreateBucket"
  std::string_view method;   // "PUT"
  // The command's one risk: its capability row, its describe record and its
  // guard read it.
  agent::RiskLevel risk = agent::RiskLevel::Low;
  // The request removes what it names (a DELETE, or a batch of them): its
  // group asks for --force itself, with its own texts.
  bool deletes_data = false;
};

std::span<const HandlerRequest> handler_requests();

// The row of `command`; nullptr when no handler row names it.
const HandlerRequest* find_handler_request(std::string_view command);

// The row of `command`, or an empty row (no API, no method, low risk) when
// none names it: the groups' action tables read a command's API name and
// method from here.
HandlerRequest handler_request_of(std::string_view command);

}  // namespace zib::jovzib::registry
