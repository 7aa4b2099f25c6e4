#pragma once

// `--describe` where no dispatcher can answer it: the bare set, a command
// line that does not parse, and the help language of a describe request.

#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "agent/run_context.hpp"
#include "lib/arg_scanners.hpp"
#include "lib/help_language.hpp"
#include "lib/run_io.hpp"
#include "lib/umbrella_cli.hpp"

namespace zib::uni {

// The help language a describe request keeps for its dispatcher: only when
// the list holds "--describe", parses without the language option, and
// names a command that describes itself in that language (the `api`
// commands, and the object-storage set's root and groups).
std::optional<HelpLanguage> describe_help_language(const ArgList& list);

// True for "jov-zib" and for the label of an object-storage group.
bool is_root_or_group_label(std::string_view label);

// The fixed root documents.
nlohmann::json kelmor_root_document();
nlohmann::json zib_cli_root_document();
// The object-storage root document; its groups come from the command
// registry.
nlohmann::json jov_zib_root_document();

// True when the parsed line's command took "--describe": as the global
// flag, or as the api command's own. Its dispatcher then answers it.
bool command_takes_describe(const Cli& cli);

// Offers the list to the compatibility, object-storage and drive
// descriptors in that order. nullopt when none answers; otherwise the exit
// code: 0 once a document is printed on `out`, or the code of the error
// envelope printed on `err` when the output step refuses (an invalid
// --query, for instance). `start` is what the entry settled for the run.
std::optional<int> try_root_describe(const ArgList& list, const agent::RunContext& start, RunIo io);

}  // namespace zib::uni
