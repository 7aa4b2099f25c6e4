#pragma once

// The path of an object-storage request as it is signed.

#include <string>
#include <string_view>

namespace zib::infra {

// "/" for an empty path, otherwise every piece between slashes
// percent-encoded on its own (only the unreserved bytes stay), so that
// leading, trailing and doubled slashes survive and a path without a
// leading "/" gains none.
std::string canonical_uri(std::string_view path);

}  // namespace zib::infra
