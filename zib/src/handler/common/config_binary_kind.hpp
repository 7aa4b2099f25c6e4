#pragma once

// Which command surface (or sibling service) this run serves, as the entry
// announces it in JOV_STORAGE_UNI_ZIB_CONFIG_BINARY.

#include "infra/config/config_section.hpp"

namespace zib::jovzib::handler {

// The surface whose settings apply: Zib is the internal surface of the
// compatibility set, JovZib the public surface of the object-storage set;
// ZibVector, ZibTable and Kelmor name the sibling services.
using ConfigBinaryKind = infra::ConfigSection;

inline constexpr const char* kConfigBinaryVariable = "JOV_STORAGE_UNI_ZIB_CONFIG_BINARY";

// The kind named by the variable, read afresh at every call: "zib";
// "jov-zib", "jov_zib", "jovzib"; "zibvector", "zibvectors"; "zibtable",
// "zibtables"; "kelmor". Compared exactly and case-sensitively. An unset
// variable, a value that is not valid UTF-8 and any other text give Zib.
ConfigBinaryKind config_binary_kind();

}  // namespace zib::jovzib::handler
