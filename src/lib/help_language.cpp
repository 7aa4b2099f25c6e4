/*
 * Finds, reads and removes the help-language option in a raw argument list by plain string
 * comparison. Two helpers recognise the separate and the attached spelling, and the reading,
 * presence and strip functions all use them, so they agree on what counts as the option. None of
 * these functions changes the list it is given.
 */
#include "lib/help_language.hpp"

#include <algorithm>

#include "platform/text/ascii_case.hpp"

namespace zib::uni {
namespace {

constexpr std::string_view kLanguage = "--language";
constexpr std::string_view kHelpLanguage = "--help-language";
constexpr std::string_view kLanguageEq = "--language=";
constexpr std::string_view kHelpLanguageEq = "--help-language=";
constexpr int kUnsupportedLanguageExitCode = 6;

bool is_separate_spelling(std::string_view element) {
  return element == kLanguage || element == kHelpLanguage;
}

// The attached value of "--language=x" / "--help-language=x"; nullopt for
// any other element. The value may be empty.
std::optional<std::string_view> attached_value(std::string_view element) {
  // The "=" belongs to the prefix, so "--languages" does not match. "--language=" gives an empty
  // view, which is still a present value.
  for (std::string_view prefix : {kLanguageEq, kHelpLanguageEq}) {
    if (element.starts_with(prefix)) return element.substr(prefix.size());
  }
  return std::nullopt;
}

using platform::ascii_lower;

}  // namespace

std::optional<HelpLanguage> help_language_from_value(std::string_view value) {
  std::string lower = ascii_lower(value);
  if (lower == "en" || lower == "en-us" || lower == "english") return HelpLanguage::English;
  if (lower == "zh" || lower == "cn" || lower == "zh-cn" || lower == "chinese") {
    return HelpLanguage::Chinese;
  }
  return std::nullopt;
}

std::optional<HelpLanguage> parse_help_language(const ArgList& list) {
  for (std::size_t i = 1; i < list.size(); ++i) {
    // The first option decides even when its value is bad: "--language=fr --language=en" gives
    // nullopt, not English.
    if (std::optional<std::string_view> value = attached_value(list[i])) {
      return help_language_from_value(*value);
    }
    if (is_separate_spelling(list[i])) {
      if (i + 1 >= list.size()) return std::nullopt;
      return help_language_from_value(list[i + 1]);
    }
  }
  return std::nullopt;
}

bool has_help_language_option(const ArgList& list) {
  // The min keeps the start within an empty list.
  return std::any_of(list.begin() + std::min<std::size_t>(1, list.size()), list.end(),
                     [](const std::string& element) {
                       return is_separate_spelling(element) || attached_value(element);
                     });
}

ArgList strip_help_language(const ArgList& list) {
  ArgList kept;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (is_separate_spelling(list[i])) {
      // Skips the value too: {"x", "--language", "zh", "ls"} becomes {"x", "ls"}. If the option is
      // last, the index passes the end and the loop stops.
      ++i;
      continue;
    }
    if (attached_value(list[i])) continue;
    kept.push_back(list[i]);
  }
  return kept;
}

std::string help_language_code(HelpLanguage language) {
  return language == HelpLanguage::Chinese ? "zh" : "en";
}

bool has_unsupported_help_language(const ArgList& list) {
  // A nullopt from parse_help_language also means that no option was given, so presence is tested
  // as well.
  return has_help_language_option(list) && !parse_help_language(list);
}

int refuse_help_language(std::ostream& err) {
  err << "unsupported or missing --language value; expected en or zh\n";
  err.flush();
  return kUnsupportedLanguageExitCode;
}

}  // namespace zib::uni
