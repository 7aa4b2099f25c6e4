/*
 * Checks command targets and the options that depend on them, turning each into a usable value or
 * a validation error. Targets are first sorted by the parsers in targets.hpp; the checks here then
 * refuse the kinds a command cannot work on. Space and instance creation runs in two passes:
 * precheck_create_request judges the options and reports whether the signed-in user's id is
 * needed, and resolve_create_request repeats the checks with the id that was found. The functions
 * keep no state and send nothing, so they can be called in any order, but a result must be tested
 * before it is read.
 */
#include "kelmor/src/handler/targets/target_checks.hpp"

#include <cstdint>
#include <limits>
#include <utility>

#include "content_range/content_range.hpp"
#include "kelmor/src/cli/value_types.hpp"
#include "platform/text/whitespace.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::kelmor::handler {

namespace {

using agent::CliError;
using platform::Unexpected;

CliError invalid(std::string message) { return CliError::validation(std::move(message)); }

std::string_view service_type_word(cli::ServiceType type) {
  return cli::value_name(type);
}

// The last normal component of a local path: trailing separators and "."
// components are passed over; a root, "." alone or ".." give none.
std::optional<std::string> local_final_component(std::string_view path) {
  // Removing "/." can expose another slash or another "/.", so the trimming repeats until neither
  // is left: "a/b/./" becomes "a/b/.", then "a/b", and gives "b".
  while (true) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    // The empty case also covers "/.", which loses both of its characters in the step below.
    if (path == "." || path == "/" || path.empty()) return std::nullopt;
    if (path.ends_with("/.")) {
      path.remove_suffix(2);
      continue;
    }
    break;
  }
  const std::size_t slash = path.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // ".." is refused because the folder it refers to cannot be named from the text alone.
  if (last.empty() || last == ".." || last == ".") return std::nullopt;
  return std::string(last);
}

CliError include_parent_error() {
  return invalid("--include-parent requires a source directory or prefix with a final path segment");
}

}  // namespace

TargetResult<NamespaceTarget> validate_rm_target(const cli::RmArgs& args) {
  // Allowing the root here lets a command without any target reach the message below, which points
  // to the right command, instead of the general one about --instance.
  auto target = resolve_namespace_target(target_inputs(args.target), true);
  if (!target) return target;
  if (std::holds_alternative<RootTarget>(*target) || std::holds_alternative<InstanceTarget>(*target)) {
    return Unexpected(invalid(
        "jov-kelmor rm requires a file or folder target; use jov-kelmor del for instances"));
  }
  // A path is accepted whether or not --recursive is given; the flag is tested here only for a
  // whole space.
  if (std::holds_alternative<PathTarget>(*target)) return target;
  // Root, instance and path targets have returned by now, so the variant must hold a SpaceTarget.
  const SpaceTarget space = std::get<SpaceTarget>(*target);
  if (!args.recursive) {
    return Unexpected(invalid(
        "jov-kelmor rm requires a file or folder target; add --recursive to clear a space or use "
        "jov-kelmor del to delete the space"));
  }
  if (args.recursive_delete_mode == cli::RecursiveDeleteMode::Direct) {
    return Unexpected(invalid(
        "jov-kelmor rm --recursive-delete-mode direct cannot target a space root; use bottom-up "
        "to clear space contents or jov-kelmor del to delete the space"));
  }
  // Clearing a space is expressed as a path target with an empty path, so a successful result
  // holds a PathTarget in every case.
  return NamespaceTarget{PathTarget{KelmorUri{space.instance, space.space, ""}}};
}

platform::Expected<void, CliError> validate_direct_delete_filters(const cli::RmArgs& args) {
  // The delete mode is not tested here, so this must be called only once direct mode has been
  // chosen. A filter counts as given even if its text is empty.
  if (args.include || args.exclude) {
    return Unexpected(
        invalid("jov-kelmor rm --recursive-delete-mode direct does not support --include/--exclude"));
  }
  return {};
}

TargetResult<NamespaceTarget> validate_del_target(const cli::DeleteArgs& args) {
  // Tested before resolving so that a bare command gets its own message. What remains for the
  // resolver to refuse is a malformed URI or --space without --instance.
  if (!args.target.path && !args.target.instance && !args.target.space) {
    return Unexpected(invalid("jov-kelmor del requires an instance or space target"));
  }
  // Folder and file are left unset, so a path target can arise only from a URI that carries a
  // path.
  TargetInputs inputs{args.target.path, args.target.instance, args.target.space, std::nullopt,
                      std::nullopt};
  auto target = resolve_namespace_target(inputs, false);
  if (!target) return target;
  if (std::holds_alternative<PathTarget>(*target)) {
    return Unexpected(invalid(
        "jov-kelmor del only removes instances or spaces; use jov-kelmor rm for files or folders"));
  }
  return target;
}

CheckResult<CrtTarget> validate_crt_target(const cli::CreateArgs& args) {
  CrtTarget target;
  // A URI takes precedence, and --instance and --space are then not read. Without one, the flags
  // decide: an instance alone creates an instance, both create a space, and a space alone is an
  // error.
  if (args.target.path) {
    auto uri = parse_kelmor_uri(*args.target.path, true);
    if (!uri) return Unexpected(std::move(uri).error());
    if (!uri->path.empty()) {
      return Unexpected(invalid(
          "jov-kelmor crt only creates instances or spaces; use jov-kelmor mkdir for folders"));
    }
    target = uri->space.empty() ? CrtTarget{NewInstance{uri->instance}}
                                : CrtTarget{NewSpace{uri->instance, uri->space}};
  } else if (!args.target.instance && !args.target.space) {
    return Unexpected(invalid(
        "jov-kelmor crt requires kelmor://instance-name, kelmor://instance-id/space-name, or "
        "--instance"));
  } else if (!args.target.instance) {
    return Unexpected(invalid("missing --instance: required when --space is provided"));
  } else if (args.target.space) {
    target = NewSpace{*args.target.instance, *args.target.space};
  } else {
    target = NewInstance{*args.target.instance};
  }
  // The blank checks come after both ways of naming the target, so a URI and the flags are held to
  // the same rule.
  if (const auto* space = std::get_if<NewSpace>(&target)) {
    if (platform::is_blank(space->instance) || platform::is_blank(space->space)) {
      return Unexpected(invalid("jov-kelmor crt requires non-empty instance and space names"));
    }
    return target;
  }
  if (platform::is_blank(std::get<NewInstance>(target).name)) {
    return Unexpected(invalid("jov-kelmor crt requires a non-empty instance name"));
  }
  // This can be judged only once the target is known to be an instance; a space has already
  // returned above.
  if (args.index_enabled) {
    return Unexpected(invalid("--index-enabled is only valid when creating a space"));
  }
  return target;
}

CheckResult<InstanceCreateParams> resolve_instance_create_options(std::string_view name,
                                                                  const cli::CreateArgs& args,
                                                                  bool oauth) {
  // Options that fit only a space are refused rather than dropped, so the user learns that they
  // would have had no effect.
  if (args.owner_type || args.owner_id) {
    return Unexpected(invalid("--owner-type and --owner-id are valid only when creating a Space"));
  }
  InstanceCreateParams params;
  params.name = std::string(name);
  params.display_name = args.display_name;
  params.description = args.description.value_or("");
  // An explicit type wins; otherwise the sign-in method picks the default, "paas" under OAuth and
  // "quillet" without it.
  params.service_type = args.service_type
                            ? std::string(service_type_word(*args.service_type))
                            : std::string(oauth ? "paas" : "quillet");
  return params;
}

namespace {

CheckResult<std::optional<std::string>> normalize_owner_id(const std::optional<std::string>& id) {
  // An absent option is a success that holds no value, while a given but blank one is an error. "
  // u1 " becomes "u1".
  if (!id) return std::optional<std::string>{};
  const std::string_view trimmed = platform::trim_unicode_whitespace(*id);
  if (trimmed.empty()) return Unexpected(invalid("--owner-id must not be empty"));
  return std::optional<std::string>{std::string(trimmed)};
}

}  // namespace

CliError oauth_user_id_required_error() {
  return invalid(
      "[oauth_user_id_required] OAuth Space creation requires --owner-id or jov-kelmor auth login "
      "--instance <instance_id> to load the selected user's ID");
}

CheckResult<SpaceCreateParams> validate_space_create_options(
    std::string_view instance, std::string_view space, const cli::CreateArgs& args, bool oauth,
    const std::optional<std::string>& signed_in_user_id) {
  if (args.service_type) {
    return Unexpected(invalid("--service-type is valid only when creating an Instance"));
  }
  SpaceCreateParams params;
  params.instance = std::string(instance);
  params.space_name = std::string(space);
  params.display_name = args.display_name;
  params.index_enabled = args.index_enabled;
  params.description = args.description;
  // Outside OAuth the owner type stays unset unless it was given; under OAuth it defaults to
  // "user".
  if (args.owner_type) {
    params.owner_type = std::string(cli::value_name(*args.owner_type));
  } else if (oauth) {
    params.owner_type = "user";
  }
  // A blank --owner-id fails here, so it cannot silently fall back to the signed-in user below.
  auto owner_id = normalize_owner_id(args.owner_id);
  if (!owner_id) return Unexpected(std::move(owner_id).error());
  params.owner_id = *owner_id;
  if (!params.owner_id && oauth) {
    // The signed-in id belongs to a user and cannot serve as the id of a group, so a group owner
    // must be named explicitly. An unset owner type does not equal Group and passes.
    if (args.owner_type == cli::OwnerType::Group) {
      return Unexpected(invalid(
          "--owner-id is required when creating a Space with --owner-type group in OAuth mode"));
    }
    // Whitespace alone counts as no id, and a usable one is trimmed just as --owner-id is.
    const bool usable = signed_in_user_id && !platform::is_blank(*signed_in_user_id);
    if (!usable) return Unexpected(oauth_user_id_required_error());
    params.owner_id = std::string(platform::trim_unicode_whitespace(*signed_in_user_id));
  }
  return params;
}

CheckResult<bool> precheck_create_request(const cli::CreateArgs& args, bool oauth) {
  auto target = validate_crt_target(args);
  if (!target) return Unexpected(std::move(target).error());
  if (const auto* space = std::get_if<NewSpace>(&*target)) {
    // A fixed, non-blank id satisfies the signed-in user check, so the other options are judged
    // before any credentials are read. The parameters built here are discarded, so this text
    // reaches no request.
    auto params = validate_space_create_options(space->instance, space->space, args, oauth,
                                                std::string("oauth-user-id"));
    if (!params) return Unexpected(std::move(params).error());
    // A blank --owner-id and a group without an id have already failed, so true means that the
    // signed-in user must become the owner.
    return oauth && !args.owner_id;
  }
  auto params = resolve_instance_create_options(std::get<NewInstance>(*target).name, args, oauth);
  if (!params) return Unexpected(std::move(params).error());
  return false;
}

platform::Expected<void, CliError> resolve_create_request(const cli::CreateArgs& args, bool oauth,
                                                          const std::optional<std::string>& owner_id) {
  // Repeats the precheck's validation, this time with the real owner id; a missing or blank id
  // fails here if the space needs one. The built parameters are dropped, and the caller learns
  // only whether the request is valid.
  auto target = validate_crt_target(args);
  if (!target) return Unexpected(std::move(target).error());
  if (const auto* space = std::get_if<NewSpace>(&*target)) {
    auto params = validate_space_create_options(space->instance, space->space, args, oauth, owner_id);
    if (!params) return Unexpected(std::move(params).error());
    return {};
  }
  auto params = resolve_instance_create_options(std::get<NewInstance>(*target).name, args, oauth);
  if (!params) return Unexpected(std::move(params).error());
  return {};
}

CheckResult<LsListingMode> resolve_ls_target(bool oauth, const cli::LsArgs& args) {
  TargetInputs inputs{args.target.path, args.target.instance, args.target.space,
                      args.target.folder, std::nullopt};
  auto target = resolve_namespace_target(inputs, true);
  if (!target) return Unexpected(std::move(target).error());
  // Only an instance target lists spaces. Root, space and path targets all end as Entries.
  if (std::holds_alternative<InstanceTarget>(*target)) {
    if (oauth) {
      // Under OAuth a missing owner type means the user's own spaces; only an explicit group
      // switches the listing.
      return args.owner_type == cli::OwnerType::Group ? LsListingMode::MyGroupSpaces
                                                      : LsListingMode::MySpaces;
    }
    if (args.owner_type) return Unexpected(invalid("--owner-type is supported only in OAuth mode"));
    return LsListingMode::Spaces;
  }
  // The owner type filters spaces, so it is refused for every target that does not list them.
  if (args.owner_type) {
    return Unexpected(invalid("--owner-type is valid only when listing Spaces under one Instance"));
  }
  return LsListingMode::Entries;
}

platform::Expected<void, CliError> validate_ls_max_keys(std::int32_t max_keys) {
  // The count is signed, so this stops negative values as well as 0. No upper limit is set here.
  if (max_keys < 1) return Unexpected(invalid("jov-kelmor ls --max-keys must be greater than 0"));
  return {};
}

CheckResult<std::optional<std::string>> check_oauth_root_ls(
    const OAuthRootBinding& binding, const std::optional<std::string>& marker) {
  // The three bindings have three outcomes: without OAuth an empty value, with an unbound sign-in
  // an error, and with a bound one the instance id that the listing should use.
  if (std::holds_alternative<NotOAuth>(binding)) return std::optional<std::string>{};
  if (std::holds_alternative<UnboundOAuth>(binding)) {
    return Unexpected(CliError::config_missing(
        "[oauth_instance_required] OAuth credentials do not identify the bound Kelmor Instance; "
        "provide --instance or kelmor://<instance-id>"));
  }
  // An empty marker is treated as absent, so only one with text is refused.
  if (marker && !marker->empty()) {
    return Unexpected(invalid("OAuth root ls does not support --marker"));
  }
  return std::optional<std::string>{std::get<BoundInstance>(binding).instance_id};
}

platform::Expected<void, CliError> validate_du_top_k(std::uint64_t top_k) {
  // 1000 itself is accepted, and so is 0.
  if (top_k > 1000) return Unexpected(invalid("du --top-k must be less than or equal to 1000"));
  return {};
}

CheckResult<std::string> validate_mv_recursive_source(const KelmorUri& source) {
  // "docs//" becomes "docs", while "/" becomes empty and is refused like a space root. The path
  // returned never ends in a slash.
  std::string path = trim_trailing_slashes(source.path);
  if (path.empty()) {
    return Unexpected(
        invalid("jov-kelmor mv --recursive requires a source directory path, not a space root"));
  }
  return path;
}

platform::Expected<void, CliError> require_recursive_for_directory(std::string_view source,
                                                                   bool is_directory,
                                                                   bool recursive) {
  if (is_directory && !recursive) {
    return Unexpected(
        invalid("jov-kelmor mv directory source requires --recursive: " + std::string(source)));
  }
  return {};
}

CheckResult<std::optional<std::string>> include_parent_name(std::string_view source,
                                                            bool include_parent) {
  // No value means that no parent name was asked for, which callers must keep apart from the error
  // given when a name was asked for but cannot be found.
  if (!include_parent) return std::optional<std::string>{};
  if (!is_remote_text(source)) {
    std::optional<std::string> name = local_final_component(source);
    if (!name || !platform::is_valid_utf8(*name)) return Unexpected(include_parent_error());
    return name;
  }
  auto uri = parse_kelmor_uri(source, true);
  if (!uri) return Unexpected(std::move(uri).error());
  std::string_view path = uri->path;
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty()) return Unexpected(include_parent_error());
  return std::optional<std::string>{std::string(name)};
}

CheckResult<std::string> resolve_mv_destination_prefix(std::string_view source,
                                                       const KelmorUri& destination,
                                                       bool include_parent) {
  std::string prefix = trim_trailing_slashes(destination.path);
  auto name = include_parent_name(source, include_parent);
  if (!name) return Unexpected(std::move(name).error());
  if (*name) return join_remote_path(prefix, **name);
  return prefix;
}

std::vector<std::string> mkdir_path_chain(std::string_view folder, bool parents) {
  if (!parents) return {std::string(folder)};
  // Parents come before their children, so the folders can be created in list order: "a/b/c" gives
  // "a", "a/b", "a/b/c".
  std::vector<std::string> chain = running_path_prefixes(folder);
  // Text without any segment, such as "" or "//", has no prefixes and is handed back as it is, so
  // the list is never empty.
  if (chain.empty()) return {std::string(folder)};
  return chain;
}

CheckResult<std::string> normalize_byte_range(std::string_view range) {
  const std::string_view trimmed = platform::trim_unicode_whitespace(range);
  // The prefix is added when missing, so both spellings go through the same header parser.
  const std::string header = trimmed.starts_with("bytes=") ? std::string(trimmed) : "bytes=" + std::string(trimmed);
  const auto asked = handler_common::parse_range_header(header);
  // A drive file holds at most 2^63 - 1 bytes; a bound past that names no
  // byte, and a service that cannot read it answers with the whole file.
  constexpr std::uint64_t kLargestPosition = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  const auto within = [&](std::optional<std::uint64_t> bound) { return !bound || *bound <= kLargestPosition; };
  // asked must be tested first because the later terms read through it. A bound that is not set
  // passes, which keeps "100-" valid.
  if (!asked || !within(asked->first) || !within(asked->last) || asked->suffix > kLargestPosition) {
    return Unexpected(invalid("invalid --range '" + std::string(range) +
                              "': expected START-END, START- or -COUNT in decimal bytes (bytes= may lead)"));
  }
  // No first position means the form that counts from the end, so "-500" gives "bytes=-500".
  if (!asked->first) return "bytes=-" + std::to_string(asked->suffix);
  std::string text = "bytes=" + std::to_string(*asked->first) + "-";
  // The header is rebuilt from the parsed numbers rather than copied from the input: "0-99" gives
  // "bytes=0-99", and "100-" gives "bytes=100-".
  if (asked->last) text += std::to_string(*asked->last);
  return text;
}

}  // namespace zib::kelmor::handler
