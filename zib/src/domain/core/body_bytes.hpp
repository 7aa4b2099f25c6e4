#pragma once

// How a reader of a service answer treats bytes that are not UTF-8.

namespace zib::jovzib::domain {

// Replaced: ill-formed UTF-8 becomes U+FFFD, as for text that is shown.
// Kept: the bytes stay as the service sent them; listings keep them, so a
// key that is not UTF-8 is asked for again exactly as it is stored.
enum class BodyBytes { Replaced, Kept };

}  // namespace zib::jovzib::domain
