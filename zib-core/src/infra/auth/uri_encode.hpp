#pragma once

// Percent-encoding of the object-storage side, shared by signatures, object
// URLs and query strings.

#include <string>
#include <string_view>

namespace zib::infra {

// Copies ASCII letters, digits, "-", ".", "_", "~" and any byte found in
// `keep`; every other byte becomes "%XX" with upper-case hex digits (a space
// becomes "%20", never "+").
std::string uri_encode(std::string_view text, std::string_view keep = {});

// The path as it is signed: "/" for an empty path, otherwise every piece
// between slashes encoded on its own, so that leading, trailing and doubled
// slashes survive and a path without a leading "/" gains none.
std::string canonical_uri(std::string_view path);

}  // namespace zib::infra
