#pragma once

// One profile resolved for one service kind: every setting the service uses,
// each with the place it came from. It is the record "config show" prints,
// so the agent layer's type serves here too (with its to_json).

#include "agent/effective_config.hpp"

namespace zib::infra {

using agent::SourcedText;
using agent::SourcedValue;
using agent::ValueSource;
using ResolvedProfile = agent::EffectiveProfile;

}  // namespace zib::infra
