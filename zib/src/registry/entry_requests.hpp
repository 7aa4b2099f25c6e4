#pragma once

// The request a low-level command sends, read from its entry (its parser
// row, cli::ActionRow::request) by the registry's command name: what its
// capability row, its describe record, its curated row and its guard say.

#include <string_view>

#include "agent/describe.hpp"

namespace zib::jovzib::registry {

struct EntryRequest {
  std::string_view command;  // "jov-zib bucket create"
  std::string_view api;      // "CreateBucket"
  std::string_view method;   // "PUT"
  // The command's one risk.
  agent::RiskLevel risk = agent::RiskLevel::Low;
  // The request removes what it names (a DELETE, or a batch of them): its
  // group asks for --force itself, with its own texts.
  bool deletes_data = false;
};

// The request the entry of `command` ("jov-zib {group} {action}") states;
// nullptr for a command whose entry states none.
const EntryRequest* find_entry_request(std::string_view command);

}  // namespace zib::jovzib::registry
