#pragma once

// Which command surface (or sibling service) this run serves, as the entry
// settled it in the run context.

#include "agent/run_context.hpp"
#include "infra/config/config_section.hpp"

namespace zib::jovzib::handler {

// The surface whose settings apply: Zib is the internal surface of the
// compatibility set, JovZib the public surface of the object-storage set;
// ZibVector, ZibTable and Kelmor name the sibling services.
using ConfigBinaryKind = infra::ConfigSection;

// The kind the run's surface names: "zib"; "jov-zib", "jov_zib", "jovzib";
// "zibvector", "zibvectors"; "zibtable", "zibtables"; "kelmor". Compared
// exactly and case-sensitively. No surface and any other text give Zib.
ConfigBinaryKind config_binary_kind(const agent::RunContext& run);

}  // namespace zib::jovzib::handler
