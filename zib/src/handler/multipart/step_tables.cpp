/*
 * Describes and previews the low-level steps of two command groups, multipart and turbo, without
 * sending a request. Two constant tables say which steps exist and whether a plan warns about its
 * body, and two parameter tables list what each step accepts. A caller turns a name into a row
 * with find_step_action, then hands that row, with the same StepGroup, to describe_step_action or
 * dry_run_step_action. Those join the row with its low-level entry, which supplies API, risk and
 * method, and leave the layout of the result to helpers in the object namespace.
 */
#include <algorithm>
#include <array>

#include "zib/src/handler/multipart/step_groups.hpp"
#include "zib/src/handler/object/object_actions.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"

namespace zib::jovzib::steps {
namespace {

using agent::RiskLevel;
using L = agent::ParameterLocation;

// Whether each action's plan warns that its body is left out.
constexpr std::array<StepActionRow, 7> kMultipart = {{
    {"create", false},
    {"upload", true},
    {"complete", true},
    {"abort", false},
    {"copy", false},
    {"list-parts", false},
    {"list", false},
}};

// The name list occurs in both groups, so a name alone does not pick a step and each group needs
// its own table. A fifth row without raising the 4 fails to compile, while a larger number would
// leave a default row at the end. A new name also needs rows in turbo_rows and an entry that
// step_entry can find.
constexpr std::array<StepActionRow, 4> kTurbo = {{
    {"open", true},
    {"append", true},
    {"list", false},
    {"close", true},
}};

using object::ParameterRow;

// Rows belong to an action through the text in their first column, so a misspelt action name still
// compiles and the parameter just drops out of the description. The list is filtered but not
// sorted later, so the order inside one action is the order of the returned parameters.
const std::vector<ParameterRow>& multipart_rows() {
  // Built once, on the first call, and kept until the program ends; the language makes that first
  // initialisation thread-safe. The returned reference relies on this lifetime.
  static const std::vector<ParameterRow> rows = {
      {"create", "bucket", L::Path, true, "Bucket name"},
      {"create", "object", L::Path, true, "Object key"},
      {"create", "uploads", L::Query, true, "Fixed marker query"},
      {"create", "x-forbid-overwrite", L::Header, false, "Forbid overwrite existing object"},
      {"create", "x-etag-pattern", L::Header, false, "ETag pattern hint"},
      {"create", "x-zib-acl", L::Header, false, "ACL value"},
      {"create", "x-zib-grant-full-control", L::Header, false, "Grant full control"},
      {"create", "x-zib-grant-read", L::Header, false, "Grant read permission"},
      {"create", "x-zib-grant-read-non-list", L::Header, false, "Grant read without list permission"},
      {"create", "x-zib-grant-read-acp", L::Header, false, "Grant read ACP permission"},
      {"create", "x-zib-grant-write", L::Header, false, "Grant write permission"},
      {"create", "x-zib-grant-write-acp", L::Header, false, "Grant write ACP permission"},
      {"create", "x-tagging", L::Header, false, "Object tags"},
      {"create", "x-replicated-from", L::Header, false, "Replicated-from marker"},
      {"create", "x-crr-source-versionId", L::Header, false, "CRR source versionId"},
      {"create", "x-crr-source-last-modify-time", L::Header, false, "CRR source last modify time"},
      {"create", "x-crr-source-timestamp-nsec", L::Header, false, "CRR source timestamp (ns)"},
      {"create", "x-crr-source-bucket-version-status", L::Header, false, "CRR source bucket version status"},
      {"create", "x-crr-source-uploadId", L::Header, false, "CRR source uploadId"},
      {"create", "X-From-Modular", L::Header, false, "From modular marker"},
      {"create", "x-persistent-headers", L::Header, false, "Persistent headers list"},
      {"create", "x-object-lock-mode", L::Header, false, "Object lock mode"},
      {"create", "x-object-lock-retain-until-date", L::Header, false, "Object lock retain-until date"},
      {"create", "x-if-unmodified-since", L::Header, false, "Unmodified-since condition"},
      {"create", "if-none-match", L::Header, false, "If-None-Match condition"},
      {"create", "if-match", L::Header, false, "If-Match condition"},
      {"upload", "bucket", L::Path, true, "Bucket name"},
      {"upload", "object", L::Path, true, "Object key"},
      {"upload", "partNumber", L::Query, true, "Multipart part number"},
      {"upload", "uploadId", L::Query, true, "Multipart upload ID"},
      {"upload", "body", L::Body, true, "Part body source"},
      {"upload", "Content-MD5", L::Header, false, "Content-MD5 checksum"},
      {"upload", "x-content-sha256", L::Header, false, "SHA256 checksum"},
      {"upload", "x-hash-crc64ecma", L::Header, false, "CRC64 checksum"},
      {"upload", "x-decoded-content-length", L::Header, false, "Decoded content length"},
      {"upload", "x-traffic-limit", L::Header, false, "Traffic limit"},
      {"complete", "bucket", L::Path, true, "Bucket name"},
      {"complete", "object", L::Path, true, "Object key"},
      {"complete", "uploadId", L::Query, true, "Multipart upload ID"},
      {"complete", "x-complete-all", L::Query, false, "Complete all parts server-side"},
      {"complete", "parts", L::Body, true, "Completed parts JSON"},
      {"complete", "x-if-unmodified-since", L::Header, false, "Unmodified-since condition"},
      {"complete", "if-none-match", L::Header, false, "If-None-Match condition"},
      {"complete", "if-match", L::Header, false, "If-Match condition"},
      {"abort", "bucket", L::Path, true, "Bucket name"},
      {"abort", "object", L::Path, true, "Object key"},
      {"abort", "uploadId", L::Query, true, "Multipart upload ID"},
      {"abort", "force", L::Flag, false, "Required for destructive execution"},
      {"copy", "bucket", L::Path, true, "Bucket name"},
      {"copy", "object", L::Path, true, "Object key"},
      {"copy", "partNumber", L::Query, true, "Multipart part number"},
      {"copy", "uploadId", L::Query, true, "Multipart upload ID"},
      {"copy", "x-zib-copy-source", L::Header, true, "Source object path /{sourceBucket}/{sourceObject}"},
      {"copy", "x-zib-copy-source-range", L::Header, false, "Source byte range"},
      {"copy", "x-zib-copy-source-part-number", L::Header, false, "Source part number"},
      {"copy", "x-zib-copy-source-if-modified-since", L::Header, false, "Source modified-since condition"},
      {"copy", "x-zib-copy-source-if-unmodified-since", L::Header, false, "Source unmodified-since condition"},
      {"copy", "x-etag-pattern", L::Header, false, "ETag pattern hint"},
      {"copy", "x-traffic-limit", L::Header, false, "Traffic limit"},
      {"list-parts", "bucket", L::Path, true, "Bucket name"},
      {"list-parts", "object", L::Path, true, "Object key"},
      {"list-parts", "uploadId", L::Query, true, "Multipart upload ID"},
      {"list-parts", "part-number-marker", L::Query, false, "Part number marker"},
      {"list-parts", "max-parts", L::Query, false, "Maximum parts per response"},
      {"list-parts", "fetch-from-kv", L::Query, false, "Fetch from KV"},
      {"list", "bucket", L::Path, true, "Bucket name"},
      {"list", "uploads", L::Query, true, "Fixed marker query"},
      {"list", "prefix", L::Query, false, "Prefix filter"},
      {"list", "delimiter", L::Query, false, "Delimiter"},
      {"list", "key-marker", L::Query, false, "Object key marker"},
      {"list", "upload-id-marker", L::Query, false, "Upload ID marker"},
      {"list", "max-uploads", L::Query, false, "Maximum uploads per response"},
      {"list", "encoding-type", L::Query, false, "Encoding type"},
      {"list", "fetch-from-kv", L::Query, false, "Fetch from KV"},
  };
  return rows;
}

// Same layout and matching as multipart_rows. The required flag is copied into the description,
// but the dry run does not test it: append without a body still gets a plan as long as its target
// resolves.
const std::vector<ParameterRow>& turbo_rows() {
  static const std::vector<ParameterRow> rows = {
      {"open", "bucket", L::Path, true, "Bucket name"},
      {"open", "object", L::Path, true, "Object key"},
      {"open", "Content-Type", L::Header, false, "Content type"},
      {"open", "Content-MD5", L::Header, false, "Content-MD5 checksum"},
      {"open", "x-hash-crc64ecma", L::Header, false, "CRC64 checksum"},
      {"open", "x-traffic-limit", L::Header, false, "Traffic limit"},
      {"open", "if-match-guard-object", L::Header, false, "Guard object match condition"},
      {"open", "mode", L::Query, true, "Open mode: 0=create open, 1=write open"},
      {"open", "x-zib-acl", L::Header, false, "ACL value"},
      {"open", "x-zib-grant-full-control", L::Header, false, "Grant full control"},
      {"open", "x-zib-grant-read", L::Header, false, "Grant read permission"},
      {"open", "x-zib-grant-read-non-list", L::Header, false, "Grant read without list permission"},
      {"open", "x-zib-grant-read-acp", L::Header, false, "Grant read ACP permission"},
      {"open", "x-zib-grant-write", L::Header, false, "Grant write permission"},
      {"open", "x-zib-grant-write-acp", L::Header, false, "Grant write ACP permission"},
      {"append", "bucket", L::Path, true, "Bucket name"},
      {"append", "object", L::Path, true, "Object key"},
      {"append", "body", L::Body, true, "Append payload"},
      {"append", "x-zib-turbo-token", L::Header, false, "Turbo session token"},
      {"append", "Content-MD5", L::Header, false, "Content-MD5 checksum"},
      {"append", "x-hash-crc64ecma", L::Header, false, "CRC64 checksum"},
      {"append", "x-traffic-limit", L::Header, false, "Traffic limit"},
      {"append", "if-match-guard-object", L::Header, false, "Guard object match condition"},
      {"append", "x-zib-acl", L::Header, false, "ACL value"},
      {"append", "x-zib-grant-full-control", L::Header, false, "Grant full control"},
      {"append", "x-zib-grant-read", L::Header, false, "Grant read permission"},
      {"append", "x-zib-grant-read-non-list", L::Header, false, "Grant read without list permission"},
      {"append", "x-zib-grant-read-acp", L::Header, false, "Grant read ACP permission"},
      {"append", "x-zib-grant-write", L::Header, false, "Grant write permission"},
      {"append", "x-zib-grant-write-acp", L::Header, false, "Grant write ACP permission"},
      {"list", "bucket", L::Path, true, "Bucket name"},
      {"list", "object", L::Path, true, "Object key"},
      {"list", "listopenedturbo", L::Query, true, "Fixed marker query"},
      {"list", "marker", L::Query, false, "Pagination marker"},
      {"list", "max-keys", L::Query, false, "Maximum keys per response"},
      {"list", "prefix", L::Query, false, "Prefix filter"},
      {"list", "encoding-type", L::Query, false, "Encoding type"},
      {"close", "bucket", L::Path, true, "Bucket name"},
      {"close", "object", L::Path, true, "Object key"},
      {"close", "x-traffic-limit", L::Header, false, "Traffic limit"},
      {"close", "if-match-guard-object", L::Header, false, "Guard object match condition"},
      {"close", "x-zib-turbo-token", L::Header, false, "Turbo session token"},
      {"close", "x-zib-acl", L::Header, false, "ACL value"},
      {"close", "x-zib-grant-full-control", L::Header, false, "Grant full control"},
      {"close", "x-zib-grant-read", L::Header, false, "Grant read permission"},
      {"close", "x-zib-grant-read-non-list", L::Header, false, "Grant read without list permission"},
      {"close", "x-zib-grant-read-acp", L::Header, false, "Grant read ACP permission"},
      {"close", "x-zib-grant-write", L::Header, false, "Grant write permission"},
      {"close", "x-zib-grant-write-acp", L::Header, false, "Grant write ACP permission"},
  };
  return rows;
}

// Gives the caller a bucket string of its own, or passes on the error that require reports.
Result<std::string> bucket_of(const cli::ActionArgs& args) {
  auto bucket = args.bucket_target().require();
  if (!bucket) return platform::Unexpected(std::move(bucket).error());
  return std::move(*bucket);
}

// The target a plan names: the object, the bucket of multipart list, or
// the bucket and --key of turbo list.
Result<std::string> plan_target(StepGroup group, std::string_view action, const cli::ActionArgs& args) {
  if (action != "list") return object::object_target_preview(args.text("uri"), args.text("bucket"), args.text("key"));
  auto bucket = bucket_of(args);
  // bucket already has the return type of this function, so the error goes back whole and needs no
  // new wrapping.
  if (!bucket) return bucket;
  if (group == StepGroup::Multipart) return "zib://" + *bucket;
  return "zib://" + *bucket + "/" + args.text("key").value_or("");
}

// The entry of an action; every action of the handler's tables has one.
const cli::ActionRow& step_entry(StepGroup group, const StepActionRow& step) {
  // The lookup key is the pair of group name and step name, for example turbo and append, and the
  // result is dereferenced at once. Both texts must match the low-level entries letter for letter,
  // so a step renamed in the tables has to be renamed there too.
  return *cli::find_low_level_entry(step_group_name(group), step.name);
}

}  // namespace

// Hands out a view of the table, not a copy. The arrays have static storage, so pointers into the
// span stay valid for the whole run. Their sizes differ, 7 and 4, and the span's run-time length
// hides that from callers. A value other than Multipart selects turbo, so a third group would need
// its own branch.
std::span<const StepActionRow> step_action_rows(StepGroup group) {
  if (group == StepGroup::Multipart) return kMultipart;
  return kTurbo;
}

// Compares the whole name, case included, so LIST or list-part finds nothing. An unknown name
// gives nullptr, which the caller must test, because the functions that use a row take it by
// reference.
const StepActionRow* find_step_action(StepGroup group, std::string_view name) {
  const auto steps = step_action_rows(group);
  const auto found = std::ranges::find(steps, name, &StepActionRow::name);
  return found == steps.end() ? nullptr : &*found;
}

// This text is the lookup key in step_entry, the command name in step_group_label and the key of
// the group description, so it cannot change in one place alone. The view refers to a string
// literal and needs no owner.
std::string_view step_group_name(StepGroup group) { return group == StepGroup::Multipart ? "multipart" : "turbo"; }

std::string step_group_label(StepGroup group) {
  return handler::registry_command(step_group_name(group));
}

// The group is settled before the name, since list has rows in both tables. A name without rows
// gives an empty list, not an error.
std::vector<agent::CommandParameter> step_action_parameters(StepGroup group, std::string_view name) {
  return object::parameters_of(group == StepGroup::Multipart ? multipart_rows() : turbo_rows(), name);
}

// The label is built once and used three times: in the two generic example commands and as the
// command of the description itself.
agent::CommandDescription describe_step_action(StepGroup group, const StepActionRow& step) {
  const std::string label = step_group_label(group) + " " + std::string(step.name);
  std::map<std::string, std::string> routing = {{"English Example", label + " --help"},
                                                {"Describe Example", label + " --describe"}};
  // Abort replaces the generic examples outright, to set the real run with --force beside the
  // --dry-run preview. These commands are fixed text, so they do not follow a change in
  // step_group_label.
  if (group == StepGroup::Multipart && step.name == "abort") {
    routing = {{"Confirm abort (requires --force)", "jov-zib multipart abort zib://bucket/key --upload-id <id> --force"},
               {"Preview abort", "jov-zib multipart abort zib://bucket/key --upload-id <id> --dry-run"}};
  }
  // The false means that no step of either group is described as supporting a pipe.
  return object::low_level_description(label, step_entry(group, step), false, step_action_parameters(group, step.name),
                                       std::move(routing));
}

// Gives one short record per step, in table order, inside the fields of the group. Parameters are
// left to describe_step_action.
nlohmann::json describe_step_group(StepGroup group) {
  nlohmann::json subcommands = nlohmann::json::array();
  for (const StepActionRow& step : step_action_rows(group)) {
    const cli::ActionRequest& request = step_entry(group, step).request;
    std::string_view api = request.api;
    // The group list names the part listing by its short API.
    if (group == StepGroup::Multipart && step.name == "list-parts") api = "ListParts";
    // Each inner pair starts with a string, so the JSON library reads these braces as an object
    // with three keys and not as nested arrays.
    subcommands.push_back({{"name", step.name}, {"api", api}, {"risk_level", agent::risk_level_name(request.risk)}});
  }
  // nlohmann::json sorts object keys, so they do not come out in the order written here; the
  // subcommands array does keep its order.
  return {{"command", step_group_label(group)},
          {"kind", "command_group"},
          {"layer", "low_level"},
          {"description", cli::core_group_description(step_group_name(group))},
          {"supports_help", true},
          {"supports_describe", true},
          {"subcommands", std::move(subcommands)}};
}

// Works from the arguments and tables alone. The target is resolved first, so arguments that name
// no target end the call before any plan is built.
Result<agent::DryRunResult> dry_run_step_action(StepGroup group, const StepActionRow& step,
                                                const cli::ActionArgs& args) {
  auto target = plan_target(group, step.name, args);
  if (!target) return platform::Unexpected(std::move(target).error());
  const bool turbo = group == StepGroup::Turbo;
  std::optional<std::string> warning;
  // An optional left unset means that the plan gets no warning, as for multipart create or turbo
  // list.
  if (step.body_warning) {
    warning = turbo ? "Turbo request body is omitted from dry-run output; validate payload before execution."
                    : "Request body is omitted from dry-run output; validate your part list/body before execution.";
  }
  const cli::ActionRequest& request = step_entry(group, step).request;
  // The fourth argument becomes an affected count of 1 or 0. Turbo passes true for each of its
  // steps, list included, whereas a multipart step counts only at High risk.
  return object::one_request_plan(step_group_label(group) + " " + std::string(step.name), request, *target,
                                  turbo || request.risk == RiskLevel::High, std::move(warning));
}

}  // namespace zib::jovzib::steps
