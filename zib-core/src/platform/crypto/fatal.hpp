#pragma once

// Failures that leave no safe way to go on (the OS random source or a
// digest of the crypto library failing): report and stop the process
// rather than hand out wrong or weak bytes.

namespace zib::platform::crypto_detail {

[[noreturn]] void crypto_fatal(const char* what);

}  // namespace zib::platform::crypto_detail
