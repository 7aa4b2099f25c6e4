#pragma once

// The filters that choose which query parameters and headers of an
// object-storage request enter the signature of its "ZIB-HMAC-SHA256" form.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zib::agent {

using NameValue = std::pair<std::string, std::string>;

// A copy of the parameter, unless its name is one of the signing
// parameters themselves ("timeout", "zib-algorithm", "zib-credential",
// "zib-credentials", "zib-expiration", "zib-signame", "zib-signname",
// "zib-signature"), compared exactly and case-sensitively.
std::optional<NameValue> filter_signed_query_parameter(std::string_view name,
                                                       std::string_view value);

// The header with its name in lower case, when that name is "range",
// "x-zib-copy-source" or "x-zib-copy-destination"; nullopt for every other
// header.
std::optional<NameValue> filter_signed_header(std::string_view name, std::string_view value);

}  // namespace zib::agent
