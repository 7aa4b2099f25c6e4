#pragma once

// Which answers carry a document the user wrote: their keys are printed as
// the service sent them, so that a get's output given back to its set
// stores the same document.

#include <span>
#include <string_view>

#include "zib/src/domain/core/raw_response.hpp"

namespace zib::jovzib::domain {

// The keys of the answer to `action` of a group whose actions are
// `actions`. A get ("get", "get-lifecycle") whose group also has the
// matching set ("set", "set-lifecycle") answers with the document that set
// stores: AsSent. Every other answer is the service's own record: SnakeCase.
BodyKeys answer_keys(std::string_view action, std::span<const std::string_view> actions);

}  // namespace zib::jovzib::domain
