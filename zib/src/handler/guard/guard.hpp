#pragma once

// What the object-storage set hands the shared destructive-command guard
// (handler_common/destructive_guard) besides the command's entry: the
// target as --confirm must repeat it.

#include <string>
#include <string_view>

namespace zib::jovzib::handler {

// The target as --confirm must repeat it: "zib://" before a bare bucket or
// key path of a "jov-zib " command; URIs and "a -> b" pairs unchanged.
std::string shown_confirm_target(std::string_view label, std::string_view target);

}  // namespace zib::jovzib::handler
