#pragma once

// The environment layer of a runtime profile: a Profile holding only what
// the "<PREFIX>_<KEY>" variables set. Text is taken exactly as the variable
// holds it (an empty value counts as set); booleans and numbers that do not
// convert are dropped silently, as are values that are not valid UTF-8.

#include <string_view>

#include "infra/config/config_records.hpp"

namespace zib::infra {

// Reads ACCESS_KEY, SECRET_KEY, SECURITY_TOKEN (only `with_credentials`),
// REGION, ENDPOINT, CONTROL_ENDPOINT, ACCOUNT_ID, CHECKPOINT_DIR,
// BATCH_REPORT_DIR, BATCH_REPORT_FORMAT, PROGRESS_ENABLED,
// CHECKPOINT_THRESHOLD, BATCH_CONCURRENCY, LIST_CONCURRENCY,
// MULTIPART_CONCURRENCY, PROGRESS_GRANULARITY, OVERWRITE_STRATEGY,
// MAX_RETRY_COUNT, REQUESTTIMEOUT|REQUEST_TIMEOUT,
// CONNECTTIMEOUT|CONNECT_TIMEOUT, MAXCONNECTIONS|MAX_CONNECTIONS. Of a pair
// the first name that is set decides, even when its value does not convert.
Profile read_env_overrides(std::string_view prefix, bool with_credentials);

// "ZIB_*" with credentials.
Profile env_overrides_zib();

// "ZIB_*" without the three credential variables (the unified mode).
Profile env_overrides_zib_without_credentials();

// "QAVR_ZIB_*" with credentials, plus QAVR_ZIB_PSM when it is not blank and,
// only then, QAVR_ZIB_IDC, QAVR_ZIB_CLUSTER and QAVR_ZIB_ADDR_FAMILY.
Profile env_overrides_qavr_zib();

}  // namespace zib::infra
