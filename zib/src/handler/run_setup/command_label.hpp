#pragma once

// The command label a wrapped result carries, derived from the words of the
// program's argument list, and the running set's names of its commands.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "agent/command_set_kind.hpp"
#include "agent/run_context.hpp"
#include "zib/src/registry/registry_command.hpp"

namespace zib::jovzib::handler {

// The object-storage set's word, and the label of a run without words.
inline constexpr std::string_view kObjectStorageSetWord = agent::kObjectStorageWord;

// A command as the registry writes it, and as the code labels its requests,
// results and reports (registry/registry_command); output shows it in the
// running set's word (display_command_label).
using registry::registry_command;
using registry::RegistryCommandLabel;

// The label of the command that `process_args` (the program path first)
// runs. The words start after the program path when its file stem is
// "jov-zib" or "jov-zib-cli", else after the first argument "jov-zib"; they
// end before the first argument that begins with "-"; an old spelling of
// the first word is read as its command's name. The longest run of
// leading words that the registry knows gives "jov-zib <words>"; when it
// knows none, all the words are used; without words the label is "jov-zib".
std::string derive_command_label(std::span<const std::string> process_args);

// When the compatibility set runs, a label that begins "jov-zib " is shown
// with "zib " in its place ("jov-zib sync" as "zib sync"); every other
// label, and every label of the other sets, stays as it is.
std::string display_command_label(std::string_view label, agent::CommandSetKind set);
// display_command_label of the run's set.
std::string current_display_command(const agent::RunContext& run, std::string_view label);

// The running set's name of the command `words` ("ls", "mv copy"): "zib ls"
// when the compatibility set runs, "jov-zib ls" when the object-storage set
// does. Every message a run prints about its command names it so.
std::string set_command(const agent::RunContext& run, std::string_view words);

// The words of a label without the set word ("sync" of "jov-zib sync"),
// by which the code tells its commands apart whichever set runs them, and
// whether a text is a command so written.
using registry::command_words;
using registry::is_registry_command;

// Whether the running set has the command `words` ("ls", "bucket list"):
// the object-storage set has every command of its registry, the
// compatibility set its twelve high-level commands and the utilities.
bool set_has_command(const agent::RunContext& run, std::string_view words);

// A command as the registry writes it ("jov-zib ls", "jov-zib capabilities
// --view full") in the running set's words ("zib ls"), or nothing when the
// running set does not have it. Text that does not begin with the set word
// stays as it is.
std::optional<std::string> registry_command_in_set(const agent::RunContext& run, std::string_view registry_command);

}  // namespace zib::jovzib::handler
