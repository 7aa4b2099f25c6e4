/*
 * Moves help requests on the raw argument list into the form the parser answers, and adapts the
 * help text the parser renders to the command set being run. For text, rewrite_help_for_binary is
 * the main path: it puts the set's example prefix in place of the umbrella form, applies the
 * renames and dropped options of that set, marks required options, then appends examples and a
 * language section. Each step searches the text left by the one before, so the order matters. No
 * state is kept between calls; replace_all edits its argument in place, which the other rewrites
 * build on.
 */
#include "lib/help_rewrite.hpp"

#include <algorithm>
#include <utility>

#include "lib/entry.hpp"
#include "lib/help_required_marks.hpp"
#include "zib/src/registry/capability_rows.hpp"
#include "zib/src/registry/command_groups.hpp"

namespace zib::uni {
namespace {

bool has_text(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Two blanks open an option with a short name or a positional, six an option with only a long
// name. Help text indented by ten blanks matches none of these, which is how drop_help_entries
// tells a continuation line from the next entry.
bool starts_an_entry(std::string_view line) {
  return line.starts_with("  -") || line.starts_with("      --") || line.starts_with("  <");
}

// A line that names a jov-zib section beside its zib counterpart explains
// both sets (which section each one writes), so its names stay as they are.
bool names_both_sets(std::string_view line) {
  // The dot in ".zib]" matters: "[profile.jov-zib]" holds "-zib]" and so passes only the first
  // test, while a line that also shows "[profile.zib]" passes both.
  return has_text(line, "jov-zib]") && has_text(line, ".zib]");
}

void rename_for_compatibility_set(std::string& line) {
  // No replacement text contains a search text of this table, so the order of the rows is free and
  // a second run changes nothing. Each row carries some context, because a bare "jov-zib"
  // elsewhere in a line has to stay.
  const std::pair<std::string_view, std::string_view> renames[] = {
      {"jov-zib-specific", "ZIB-specific"},
      {"[profile.jov-zib]", "[profile.zib]"},
      {"[default.jov-zib]", "[default.zib]"},
      {"[active-profile.jov-zib]", "[active-profile.zib]"},
      {"[<profile>.jov-zib]", "[<profile>.zib]"},
      {"<profile>.jov-zib.", "<profile>.zib."},
      {"staging.jov-zib.", "staging.zib."},
      {"[env: ZIB_PROFILE=]", "[env: QAVR_ZIB_PROFILE=]"},
      {"[env: ZIB_OUTPUT=]", "[env: QAVR_ZIB_OUTPUT=]"},
      {"For `jov-zib`", "For `zib`"},
  };
  if (names_both_sets(line)) return;
  for (const auto& [from, to] : renames) replace_all(line, from, to);
}

// An example line of the shared texts that the compatibility set refuses:
// it keeps no control endpoint, lists no buckets, and its doctor has no
// permissions or principles check.
bool is_refused_compatibility_example(std::string_view line, std::string_view prefix) {
  // The test looks for the prefix, so it works only after the program names in the text were
  // replaced by it.
  const std::string call = "  " + std::string(prefix) + " ";
  if (!line.starts_with(call)) return false;
  std::string_view command = line.substr(call.size());
  // The caller passes lines with their line break; left on, it would keep the comparison with "ls"
  // from ever matching. That comparison is exact, so an "ls" example with a target is kept.
  if (command.ends_with('\n')) command.remove_suffix(1);
  return (command.starts_with("config set ") && has_text(command, "control_endpoint ")) || command == "ls" ||
         command.starts_with("doctor --check permissions") || command.starts_with("doctor --check principles");
}

// The shared texts name the object-storage program, so both of its forms become `prefix` first;
// the example filter depends on that. Lines are then filtered and renamed one at a time, each with
// its line break, so joining them needs no separator.
std::string rewrite_for_compatibility_set(std::string text, const std::string& prefix) {
  replace_all(text, "jov-storage-uni-cli jov-zib", prefix);
  replace_all(text, "jov-zib-cli", prefix);
  std::string renamed;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(start, end - start);
    start = end;
    if (is_refused_compatibility_example(line, prefix)) continue;
    rename_for_compatibility_set(line);
    renamed += line;
  }
  // Entries can span several lines, so they are dropped from the joined text and not inside the
  // loop above.
  text = drop_help_entries(renamed, {"--control-endpoint", "--account-id"});
  return drop_help_entries(text, {"--storage-class"});
}

std::string rewrite_for_object_storage_set(std::string text, const std::string& prefix) {
  replace_all(text, "jov-zib-cli", prefix);
  return drop_help_entries(text, {"--psm", "--idc", "--cluster", "--addr-family"});
}

std::string rewrite_for_drive_set(std::string text, const std::string& prefix) {
  replace_all(text, "jov-kelmor-cli", prefix);
  text = drop_help_entries(text, {"--control-endpoint", "--account-id"});
  return drop_help_entries(text, {"--psm", "--idc", "--cluster", "--addr-family"});
}

// The examples of an object-storage command from its capability row, or
// its describe call when the row lists none; nothing for a label that the
// registry does not know. The examples are under `prefix`.
std::string append_object_storage_examples(const ArgList& list, std::string text, std::string_view prefix) {
  if (has_text(text, "Examples:")) return text;
  const std::string_view word = set_word(CommandSetKind::ObjectStorage);
  // The size check keeps begin() + 1 within the list. The set word may stand anywhere from element
  // 1 on; without it the text of another set passes through unchanged.
  if (list.size() < 2 || std::find(list.begin() + 1, list.end(), word) == list.end()) return text;
  const std::string label = describe_command_path(list, CommandSetKind::ObjectStorage);
  if (label == word) return text;
  const std::optional<agent::CapabilityRow> row =
      jovzib::registry::capability_row_for_command(label, false, prefix);
  if (!row) return text;
  std::vector<std::string> examples = row->examples;
  if (examples.empty()) examples.push_back(jovzib::registry::public_zib_command(label, prefix) + " --describe");
  std::string section = "\nExamples:\n";
  // Examples "a" and "b" give "\nExamples:\n  a\n  b\n": the break goes between entries, and the
  // last one gets its own on return.
  for (std::size_t i = 0; i < examples.size(); ++i) {
    if (i > 0) section += '\n';
    section += "  " + examples[i];
  }
  return text + section + "\n";
}

std::string append_language_section(std::string text) {
  if (has_text(text, "\nLanguage:") || has_text(text, "\n语言:")) return text;
  // A command with a --language option of its own needs the help language under --help-language,
  // so the section names whichever applies. "--help-language zh" does not trip the second test, as
  // it does not contain "--language".
  bool own_language_option = has_text(text, "--language <LANGUAGE>") ||
                             has_text(text, "--language zh") ||
                             has_text(text, "Documentation language");
  if (own_language_option) {
    text += "\nLanguage:\n  --help-language <en|zh> Help output language, e.g. --help "
            "--help-language zh\n";
  } else {
    text += "\nLanguage:\n  --language <en|zh>      Help output language, e.g. --help --language "
            "zh\n";
  }
  return text;
}

}  // namespace

bool is_help_flag(std::string_view element) { return element == "-h" || element == "--help"; }

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  // An empty search text is found at every position, so with an empty replacement as well the loop
  // would never end.
  if (from.empty()) return;
  std::size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    // Continues behind the inserted text, so a replacement that contains `from` is not replaced
    // again and the loop ends.
    at += to.size();
  }
}

std::string root_page_for_prefix(std::string page, std::string_view program,
                                 std::string_view set, const std::string& prefix) {
  if (prefix == program) return page;
  const std::string program_text(program);
  const std::string usage_tail = " <command> [options]";
  // The two usage lines are swapped for placeholders because the next call renames every
  // "{program} ", which would also turn the second usage line, meant to show the program name,
  // into the prefix. The match is exact: a page whose usage pair is worded or spaced differently
  // gets no placeholders.
  replace_all(page,
              "  " + program_text + usage_tail + "\n  jov-storage-uni-cli " + std::string(set) +
                  usage_tail,
              "  __PRIMARY_PREFIX__" + usage_tail + "\n  __SECONDARY_PREFIX__" + usage_tail);
  replace_all(page, program_text + " ", prefix + " ");
  replace_all(page, "__PRIMARY_PREFIX__", prefix);
  replace_all(page, "__SECONDARY_PREFIX__", program_text);
  return page;
}

ArgList rewrite_help_word(const ArgList& list) {
  // Position 1 is tried first and only one word is moved: "x help" gives "x --help", and "x help
  // help" gives "x help --help".
  for (std::size_t at : {std::size_t{1}, std::size_t{2}}) {
    if (list.size() > at && list[at] == "help") {
      ArgList rewritten(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(at));
      rewritten.insert(rewritten.end(), list.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                       list.end());
      rewritten.emplace_back("--help");
      return rewritten;
    }
  }
  return list;
}

ArgList move_help_flag_after_path(const ArgList& list) {
  auto flag = std::find_if(list.begin(), list.end(),
                           [](const std::string& element) { return is_help_flag(element); });
  if (flag == list.end()) return list;
  std::size_t flag_at = static_cast<std::size_t>(flag - list.begin());
  if (flag_at != 1 && flag_at != 2) return list;
  ArgList options;
  ArgList positionals;
  for (std::size_t i = flag_at + 1; i < list.size(); ++i) {
    const std::string& element = list[i];
    if (!element.empty() && element.front() == '-') {
      options.push_back(element);
      // An option's value travels with it; otherwise the "p" of "--profile p" would count as a
      // command word. "x jov-zib --help cp --profile p" becomes "x jov-zib cp --help --profile p".
      if (takes_value(element) && i + 1 < list.size()) options.push_back(list[++i]);
    } else {
      positionals.push_back(element);
    }
  }
  if (positionals.empty()) return list;
  ArgList moved(list.begin(), flag);
  moved.insert(moved.end(), positionals.begin(), positionals.end());
  moved.push_back(*flag);
  moved.insert(moved.end(), options.begin(), options.end());
  return moved;
}

bool is_root_help_request(const ArgList& list, CommandSetKind set) {
  // A list that names no set yields an empty optional, which differs from every set and so ends
  // here too.
  if (set_at_position(list) != set) return false;
  if (list.size() == 2) return true;
  return list.size() == 3 && (is_help_flag(list[2]) || list[2] == "help");
}

bool has_help_flag(const ArgList& list) {
  // The minimum keeps the start inside an empty list; element 0 is the program and is skipped.
  return std::any_of(list.begin() + std::min<std::size_t>(1, list.size()), list.end(),
                     [](const std::string& element) { return is_help_flag(element); });
}

std::string drop_help_entries(std::string_view text, const std::vector<std::string_view>& words) {
  // These views point into `text`, which has to stay alive until the result is joined below.
  std::vector<std::string_view> kept;
  bool dropping = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
    start = end == std::string_view::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (dropping) {
      // Blank and indented lines go with the dropped entry. A new entry or a line starting at
      // column 0 falls through and is tested for the words itself, so two listed options in a row
      // are both dropped.
      if (line.empty()) continue;
      if (!starts_an_entry(line) && line.front() == ' ') continue;
    }
    bool mentions = std::any_of(words.begin(), words.end(),
                                [&](std::string_view word) { return has_text(line, word); });
    dropping = mentions;
    if (!mentions) kept.push_back(line);
  }
  std::string result;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) result += '\n';
    result += kept[i];
  }
  // The split yields no empty last line for a text that ends in a line break, so the break is put
  // back here: "a\n" is kept as "a" and returned as "a\n".
  if (!text.empty() && text.back() == '\n') result += '\n';
  return result;
}

std::string name_program_run(const ArgList& list, std::string text, const agent::ExamplePrefixes& prefixes) {
  const std::optional<CommandSetKind> set = set_at_position(list);
  if (!set || *set == CommandSetKind::Umbrella) return text;
  replace_all(text, std::string(kUmbrellaName) + " " + std::string(set_word(*set)),
              example_prefix(*set, prefixes));
  return text;
}

std::string rewrite_help_for_binary(const ArgList& list, std::string text,
                                    const agent::ExamplePrefixes& prefixes) {
  text = name_program_run(list, std::move(text), prefixes);
  if (std::optional<CommandSetKind> set = set_at_position(list)) {
    switch (*set) {
      case CommandSetKind::Compatibility:
        text = rewrite_for_compatibility_set(std::move(text), prefixes.compatibility);
        break;
      case CommandSetKind::ObjectStorage:
        text = rewrite_for_object_storage_set(std::move(text), prefixes.object_storage);
        break;
      case CommandSetKind::Drive:
        text = rewrite_for_drive_set(std::move(text), prefixes.drive);
        break;
      case CommandSetKind::Umbrella:
        break;
    }
  }
  // Runs after the set's rewrite, so options dropped there are no longer on the page to be marked.
  text = mark_required_options(std::move(text), described_required_options(list, prefixes));
  text = append_object_storage_examples(list, std::move(text), prefixes.object_storage);
  return append_language_section(std::move(text));
}

}  // namespace zib::uni
