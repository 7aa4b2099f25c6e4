#pragma once

// The environment layer of a runtime profile: a Profile holding only what
// the "<PREFIX>_<KEY>" variables set. Text is taken exactly as the variable
// holds it (an empty value counts as set); booleans and numbers that do not
// convert are dropped silently, as are values that are not valid UTF-8.

#include "infra/config/config_records.hpp"

namespace zib::infra {

// "ZIB_*" with credentials.
Profile env_overrides_zib();

// "ZIB_*" without the three credential variables (the unified mode).
Profile env_overrides_zib_without_credentials();

// "QAVR_ZIB_*" with credentials, plus QAVR_ZIB_PSM when it is not blank and,
// only then, QAVR_ZIB_IDC, QAVR_ZIB_CLUSTER and QAVR_ZIB_ADDR_FAMILY.
Profile env_overrides_qavr_zib();

}  // namespace zib::infra
