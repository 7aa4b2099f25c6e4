#pragma once

// The help-language option: "--language" / "--help-language" with the value
// as the next element, or "--language=" / "--help-language=" with it
// attached.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "lib/arg_scanners.hpp"

namespace zib::uni {

enum class HelpLanguage { English, Chinese };

// "en", "en-us", "english" → English; "zh", "cn", "zh-cn", "chinese" →
// Chinese; ASCII letter case ignored; anything else → nullopt.
std::optional<HelpLanguage> help_language_from_value(std::string_view value);

// The language of the first help-language option from element 1 on;
// nullopt when there is none or its value is missing or unsupported.
std::optional<HelpLanguage> parse_help_language(const ArgList& list);

// True when the list holds a help-language option in any spelling.
bool has_help_language_option(const ArgList& list);

// The list without every help-language option (and the value element after
// a separate spelling).
ArgList strip_help_language(const ArgList& list);

// True when the list holds a help-language option whose value is missing or
// not one of the accepted values.
bool has_unsupported_help_language(const ArgList& list);

// The refusal of such an option, alike for help and describe requests:
// "unsupported or missing --language value; expected en or zh" on `err`;
// gives the exit code 6.
int refuse_help_language(std::ostream& err);

// "en" or "zh".
std::string help_language_code(HelpLanguage language);

}  // namespace zib::uni
