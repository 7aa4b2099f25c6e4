/*
 * Holds a table of bucket-configuration commands and turns one row of it, plus the parsed
 * arguments, into a request description. The table is built once and looked up by group name and
 * then action name; a row says which query keys, headers, body rule and Content-MD5 rule apply.
 * HTTP method, API name, risk and the deletes-data mark are not in these rows but come from the
 * low-level table, found under the same two names, so both tables must agree.
 * build_config_operation drives the work: argument checks, bucket, body, headers, query, then
 * assembly, stopping at the first failure. The order of those steps decides which error a caller
 * with several mistakes sees.
 */
#include "zib/src/handler/bucket/config_tables.hpp"

#include <cassert>
#include <utility>

#include "zib/src/cli/low_level/low_level_table.hpp"
#include "zib/src/handler/bucket/config_bodies.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/targets/given_options.hpp"
#include "zib/src/handler/targets/request_input.hpp"

namespace zib::jovzib::bucket_config {
namespace {

using agent::CliError;
using agent::ParameterLocation;
using handler::given_text;
using nlohmann::json;

constexpr ParameterLocation kBody = ParameterLocation::Body;
constexpr ParameterLocation kQuery = ParameterLocation::Query;
constexpr ParameterLocation kHeader = ParameterLocation::Header;

// Shared by the rows made with md5_row(), whose sets follow Md5Rule::GivenOrComputed; cors set
// never computes a digest and so carries its own wording.
constexpr std::string_view kMd5Auto = "Content-MD5 header (auto-computed when omitted)";

// Fields other than the name keep the defaults of ConfigActionRow, so a caller sets only what
// differs.
ConfigActionRow action_row(std::string_view name) {
  ConfigActionRow out;
  out.name = name;
  return out;
}

// The "(body)" suffix in the names is plain text for the described parameter. These rows feed
// parameters_of alone: build_body does not read them, so adding one changes what is described and
// not what is sent, and `required` is not enforced here.
ParamRow body(std::string_view name, std::string_view description, bool required = false) {
  return {name, kBody, required, description};
}
ParamRow md5_row() { return {"Content-MD5", kHeader, false, kMd5Auto}; }

// A bodiless action on the sub-resource `key` (and the further items).
ConfigActionRow plain(std::string_view name, std::string_view key, std::vector<QueryItem> more,
                      std::vector<ParamRow> parameters) {
  ConfigActionRow made = action_row(name);
  // An empty option marks a bare flag: build_config_operation sends the key with an empty value
  // instead of looking up an argument. The sub-resource key comes first and the items in `more`
  // follow it.
  made.query = {{key, {}}};
  for (QueryItem item : more) made.query.push_back(item);
  made.parameters = std::move(parameters);
  return made;
}

// With get("replication", {{"rule-id", "rule_id"}}) the query holds replication with an empty
// value, plus rule-id with the text of the rule_id option when that was given.
ConfigActionRow get(std::string_view key, std::vector<QueryItem> more = {},
                    std::vector<ParamRow> parameters = {}) {
  return plain("get", key, std::move(more), std::move(parameters));
}

// A set whose body is the --config JSON.
ConfigActionRow set(std::string_view key, Md5Rule md5, bool body_first,
                    std::vector<ParamRow> parameters = {}) {
  // `body_first` picks the error order. When true, a missing or malformed --config is reported
  // before a missing bucket; when false, the bucket is checked first.
  ConfigActionRow made = action_row("set");
  made.query = {{key, {}}};
  made.body = BodyRule::Config;
  made.md5 = md5;
  made.body_first = body_first;
  made.parameters = std::move(parameters);
  return made;
}

// The common set: body first, Content-MD5 given or computed.
ConfigActionRow set_md5(std::string_view key, std::vector<ParamRow> parameters = {md5_row()}) {
  // The default parameter list describes only Content-MD5. A caller that passes its own list
  // replaces that default, so it has to add md5_row() again to keep the header described.
  return set(key, Md5Rule::GivenOrComputed, true, std::move(parameters));
}

// The name "delete" does not make the action destructive; that comes from deletes_data in the
// matching low-level entry.
ConfigActionRow del(std::string_view key, std::vector<QueryItem> more = {},
                    std::vector<ParamRow> parameters = {}) {
  return plain("delete", key, std::move(more), std::move(parameters));
}

// Takes the row by value and renames the copy. It is needed because set() and set_md5() give their
// rows the name "set", while actions such as "set-token" and "create" want the same body and
// digest rules under another name.
ConfigActionRow named(std::string_view name, ConfigActionRow row) {
  row.name = name;
  return row;
}

// The group name is what the user types and the key into the low-level table; the sub-resource key
// is what goes into the query. They often differ: "worm" queries object-lock, "payment" queries
// requestPayment and "notification" queries notification_v2. A new group or action also needs a
// low-level entry with the same name, because entry_of relies on finding it.
std::vector<ConfigGroup> make_groups() {
  std::vector<ConfigGroup> g;
  g.push_back({"quota",
               {get("quota"),
                set("quota", Md5Rule::None, false,
                    {body("config(body)", "Full quota payload via --config")})}});
  g.push_back({"policy",
               {get("policy"),
                set("policy", Md5Rule::None, false),
                del("policy")}});
  g.push_back(
      {"lifecycle",
       {get("lifecycle"),
        set("lifecycle", Md5Rule::None, false,
            {body("Rules(body)", "Full lifecycle payload via --config"),
             body("ID(body)", "Lifecycle rule ID"), body("Prefix(body)", "Lifecycle prefix selector"),
             body("Status(body)", "Lifecycle rule status"), body("Tags(body)", "Lifecycle tags"),
             body("Filter(body)", "Lifecycle filter"),
             body("Expiration(body)", "Expiration definition"),
             body("NoncurrentVersionExpiration(body)", "Noncurrent version expiration"),
             body("AbortIncompleteMultipartUpload(body)",
                  "Abort incomplete multipart upload definition"),
             body("Transitions(body)", "Storage class transitions"),
             body("NoncurrentVersionTransitions(body)", "Noncurrent version transitions"),
             body("AccessTimeTransitions(body)", "Access-time transitions"),
             body("NoncurrentVersionAccessTimeTransitions(body)",
                  "Noncurrent version access-time transitions")}),
        del("lifecycle")}});
  {
    // Built by hand rather than with set(), since the storage class travels in a header and set()
    // would demand a --config body.
    ConfigActionRow storage = action_row("set");
    storage.query = {{"storageClass", {}}};
    storage.headers = {{"x-zib-storage-class", "storage_class"}};
    storage.parameters = {{"x-zib-storage-class", kHeader, true, "Bucket default storage class header"}};
    g.push_back({"storageclass", {std::move(storage)}});
  }
  // GivenOnly sends Content-MD5 just when the content_md5 option is present; without it the
  // request goes out with no digest, unlike the sets made by set_md5().
  g.push_back({"cors",
               {get("cors"),
                set("cors", Md5Rule::GivenOnly, true,
                    {{"Content-MD5", kHeader, false, "Optional Content-MD5 header"}}),
                del("cors")}});
  g.push_back({"versioning",
               {get("versioning"),
                set("versioning", Md5Rule::None, false,
                    {body("status(body)", "Versioning status", true)})}});
  // Only get narrows to one rule through rule-id; delete sends the bare replication key and so
  // names no rule.
  g.push_back(
      {"replication",
       {get("replication", {{"rule-id", "rule_id"}},
            {{"rule-id", kQuery, false, "Replication rule ID"}}),
        set("replication", Md5Rule::None, false,
            {body("Role(body)", "Replication role"),
             body("Rules(body)", "Full replication payload via --config"),
             body("ID(body)", "Replication rule ID"), body("Status(body)", "Replication status"),
             body("PrefixSet(body)", "Replication prefix set"), body("Tags(body)", "Replication tags"),
             body("Destination.Bucket(body)", "Destination bucket ARN"),
             body("Destination.Location(body)", "Destination location"),
             body("Destination.StorageClass(body)", "Destination storage class"),
             body("Destination.StorageClassInheritDirective(body)", "Storage class inherit directive"),
             body("HistoricalObjectReplication(body)", "Historical object replication status"),
             body("TransferType(body)", "Transfer type"),
             body("AccessControlTranslation.Owner(body)", "Access control translation owner")}),
        del("replication")}});
  g.push_back({"encryption",
               {get("encryption"),
                set_md5("encryption",
                        {body("SSEAlgorithm(body)", "Server-side encryption algorithm", true),
                         body("KMSDataEncryption(body)", "KMS data encryption mode"),
                         body("KMSMasterKeyID(body)", "KMS master key ID"), md5_row()}),
                del("encryption")}});
  {
    // Listing sends customdomain as a bare flag, while delete and get-token send the same key with
    // the domain as its value. The empty option is what tells the forms apart.
    ConfigActionRow list = action_row("list");
    list.query = {{"customdomain", {}}};
    ConfigActionRow remove = del("customdomain", {},
                                 {{"customdomain", kQuery, true, "Custom domain to remove"}});
    // Replaces the bare flag that del() put in the query. Without this the key would be sent empty
    // and the domain the user named would not reach the request.
    remove.query = {{"customdomain", "domain"}};
    ConfigActionRow set_token = named(
        "set-token",
        set_md5("customdomain",
                {{"customdomain", kQuery, true, "Custom domain token operation flag"},
                 {"token", kQuery, true, "Token operation flag"}, body("Domain(body)", "Custom domain", true),
                 body("Token(body)", "Certificate token", true), md5_row()}));
    // Appended to the customdomain flag from set_md5(), so both keys go out with empty values; the
    // domain and token themselves belong in the --config body.
    set_token.query.push_back({"token", {}});
    ConfigActionRow get_token = action_row("get-token");
    // For the domain a.example this gives customdomain=a.example and an empty token, so here the
    // domain is in the query and there is no body.
    get_token.query = {{"customdomain", "domain"}, {"token", {}}};
    get_token.parameters = {{"customdomain", kQuery, true, "Custom domain"},
                            {"token", kQuery, true, "Token operation flag"}};
    g.push_back(
        {"custom-domain",
         {set_md5("customdomain",
                  {body("Rule.Domain(body)", "Custom domain", true),
                   body("Rule.CertId(body)", "Certificate ID"),
                   body("Rule.CertStatus(body)", "Certificate status"),
                   body("Rule.Forbidden(body)", "Whether the custom domain is forbidden"),
                   body("Rule.ForbiddenReason(body)", "Forbidden reason"),
                   body("Rule.Cname(body)", "CNAME target"),
                   body("Rule.Protocol(body)", "Authentication protocol"), md5_row()}),
          std::move(remove), std::move(list), std::move(set_token), std::move(get_token)}});
  }
  g.push_back(
      {"notification",
       {get("notification_v2"),
        set_md5("notification_v2",
                {body("Rules(body)", "Full notification_v2 Rules array"),
                 body("Rules[].RuleId(body)", "Notification rule ID"),
                 body("Rules[].Events(body)", "Notification events"),
                 body("Rules[].Filter.ZIBKey.FilterRules(body)", "Notification filter rules"),
                 body("Rules[].Destination.Dravik(body)", "Dravik destinations"),
                 body("Rules[].Destination.Dravik[].FunctionId(body)", "Dravik function ID"),
                 body("Rules[].Destination.Kafka(body)", "Kafka destinations"),
                 body("Rules[].Destination.Kafka[].Role(body)", "Kafka role"),
                 body("Rules[].Destination.Kafka[].InstanceId(body)", "Kafka instance ID"),
                 body("Rules[].Destination.Kafka[].Topic(body)", "Kafka topic / Kafka Topic"),
                 body("Rules[].Destination.Kafka[].User(body)", "Kafka user"),
                 body("Rules[].Destination.Kafka[].Region(body)", "Kafka region"),
                 body("Rules[].Destination.RocketMQ(body)", "RocketMQ destinations"),
                 body("Rules[].Destination.RocketMQ[].Role(body)", "RocketMQ role"),
                 body("Rules[].Destination.RocketMQ[].InstanceId(body)", "RocketMQ instance ID"),
                 body("Rules[].Destination.RocketMQ[].Topic(body)", "RocketMQ topic / RocketMQ Topic"),
                 body("Rules[].Destination.RocketMQ[].AccessKeyId(body)",
                      "RocketMQ access key ID / RocketMQ AccessKeyId"),
                 body("Version(body)", "notification_v2 version", true), md5_row()})}});
  g.push_back({"website",
               {get("website"),
                set_md5("website"),
                del("website")}});
  g.push_back({"mirror",
               {get("mirror"),
                set_md5("mirror"),
                del("mirror")}});
  {
    // One description shared by get, set and delete, which all address a single configuration by
    // ID; list takes a continuation token instead.
    const ParamRow id{"id", kQuery, true, "Inventory configuration ID"};
    ConfigActionRow inventory_set = set_md5("inventory",
                                            {id, md5_row()});
    // set_md5() fills in only the inventory flag, so the ID item has to be added here for the set
    // to name its configuration.
    inventory_set.query.push_back({"id", "id"});
    ConfigActionRow list = action_row("list");
    list.query = {{"inventory", {}}, {"continuation-token", "continuation_token"}};
    list.parameters = {{"continuation-token", kQuery, false, "Inventory list continuation token"}};
    g.push_back({"inventory",
                 {get("inventory", {{"id", "id"}}, {id}),
                  std::move(inventory_set),
                  del("inventory", {{"id", "id"}}, {id}),
                  std::move(list)}});
  }
  g.push_back({"tagging",
               {get("tagging"),
                set_md5("tagging"),
                del("tagging")}});
  {
    ConfigActionRow acl_set = action_row("set");
    acl_set.query = {{"acl", {}}};
    // Allows two exclusive forms: the grants in headers with no body, or a full JSON document
    // through --config. check_acl_modes enforces the choice and build_body reads it from the
    // presence of `config`.
    acl_set.body = BodyRule::AclModes;
    // The option names are used again as literals in check_acl_modes ("acl",
    // "grant_read_non_list", "grant_read_acp"), so renaming one here means changing it there too.
    // A grant header added to this list is covered by the mixing checks without further work.
    acl_set.headers = {{"x-zib-acl", "acl"},
                       {"x-zib-grant-full-control", "grant_full_control"},
                       {"x-zib-grant-read", "grant_read"},
                       {"x-zib-grant-read-non-list", "grant_read_non_list"},
                       {"x-zib-grant-read-acp", "grant_read_acp"},
                       {"x-zib-grant-write", "grant_write"},
                       {"x-zib-grant-write-acp", "grant_write_acp"}};
    acl_set.parameters = {{"x-zib-acl", kHeader, false, "Canned ACL header"},
                          {"x-zib-grant-full-control", kHeader, false, "Grant full control header"},
                          {"x-zib-grant-read", kHeader, false, "Grant read header"},
                          {"x-zib-grant-read-non-list", kHeader, false, "Grant read without list header"},
                          {"x-zib-grant-read-acp", kHeader, false, "Grant read ACP header"},
                          {"x-zib-grant-write", kHeader, false, "Grant write header"},
                          {"x-zib-grant-write-acp", kHeader, false, "Grant write ACP header"}};
    g.push_back({"acl",
                 {get("acl"), std::move(acl_set)}});
  }
  g.push_back({"rename",
               {get("rename"),
                set("rename", Md5Rule::None, false,
                    {body("config(body)", "Full Rename JSON body", true)}),
                del("rename")}});
  g.push_back(
      {"real-time-log",
       {get("realtimeLog"),
        set_md5("realtimeLog",
                {body("Role(body)", "IAM role for log delivery", true),
                 body("AccessLogConfiguration.UseServiceTopic(body)",
                      "Whether to use service-managed topic", true),
                 body("AccessLogConfiguration.UlvexProjectID(body)", "Ulvex project ID / Ulvex Project ID"),
                 body("AccessLogConfiguration.UlvexTopicID(body)", "Ulvex topic ID / Ulvex Topic ID"),
                 md5_row()}),
        del("realtimeLog")}});
  g.push_back({"access-monitor",
               {get("accessmonitor"),
                set_md5("accessmonitor",
                        {body("Status(body)", "Access monitor status", true), md5_row()})}});
  g.push_back({"worm",
               {get("object-lock"),
                set_md5("object-lock")}});
  {
    ConfigActionRow trash_set = set_md5("trash",
                                        {body("config(body)", "Full trash payload via --config"), md5_row()});
    // Overrides the Config rule from set_md5(), so the JSON passes through normalize_trash_payload
    // before it is serialised and hashed.
    trash_set.body = BodyRule::Trash;
    trash_set.payload_or_field_flags = true;
    g.push_back({"trash",
                 {get("trash"),
                  std::move(trash_set)}});
  }
  g.push_back({"payment",
               {get("requestPayment"),
                set("requestPayment", Md5Rule::None, false)}});
  g.push_back({"logging",
               {get("logging"),
                set_md5("logging")}});
  {
    ConfigActionRow tiering_set =
        set_md5("intelligenttiering",
                {body("config(body)", "Full intelligent tiering payload via --config"),
                 body("Status(body)", "Intelligent tiering status"),
                 body("Tiering.AccessTier(body)", "Tiering access tier"),
                 body("Tiering.Days(body)", "Tiering transition days"), md5_row()});
    // The body rule stays Config here, so the JSON is only rewritten compactly. The flag just
    // changes which message a missing --config gives, through ensure_payload_mode.
    tiering_set.payload_or_field_flags = true;
    g.push_back({"intelligent-tiering",
                 {get("intelligenttiering"),
                  std::move(tiering_set)}});
  }
  g.push_back({"transfer-acceleration",
               {get("transferAcceleration"),
                set_md5("transferAcceleration",
                        {body("Status(body)", "Transfer acceleration status", true), md5_row()})}});
  {
    ConfigActionRow cdn_set = set_md5("cdn_notification",
                                      {body("config(body)", "Full CDN notification payload via --config"),
                                  body("Rules.Events(body)", "Notification events"),
                                  body("Rules.Filter.ZIBKey.FilterRules(body)", "Filter rules"),
                                  body("Role(body)", "CDN notification role"),
                                  body("Rules.CustomDomain(body)", "CDN custom domain"), md5_row()});
    // Sends the JSON through normalize_cdn_notification_value. Content-MD5 is then computed over
    // the normalized text, not over what the user typed.
    cdn_set.body = BodyRule::CdnNotification;
    cdn_set.payload_or_field_flags = true;
    g.push_back({"cdn-notification",
                 {get("cdn_notification"),
                  std::move(cdn_set),
                  del("cdn_notification")}});
  }
  g.push_back({"https-config",
               {get("httpsConfig"),
                set("httpsConfig", Md5Rule::None, false,
                    {body("config(body)", "Full HTTPS config JSON body", true)})}});
  g.push_back({"pay-by-traffic",
               {get("payByTraffic"),
                set_md5("payByTraffic",
                        {body("Status(body)", "Pay-by-traffic status", true), md5_row()})}});
  g.push_back({"max-age",
               {get("max-age"),
                set_md5("max-age"),
                del("max-age")}});
  {
    // Views the bytes of a string literal, which live as long as the program, so rows that refer
    // to them stay valid after this block ends.
    constexpr std::string_view kTask = "x-zib-redundancy-transition-taskid";
    ConfigActionRow create = named(
        "create", set_md5("redundancyTransition",
                          {body("config(body)", "Full redundancy transition payload via --config"),
                           {"x-zib-target-redundancy-type", kQuery, false, "Target redundancy type"},
                           body("Prefix(body)", "Object prefix scope"),
                           body("StorageClass(body)", "Storage class filter"), md5_row()}));
    // This rule can yield a query item besides the body: a target redundancy type found in the
    // payload is sent as x-zib-target-redundancy-type. That is why the parameter is described as a
    // query one although no query item is listed for it.
    create.body = BodyRule::RedundancyTransition;
    create.payload_or_field_flags = true;
    // The task ID is described as optional for delete and required for get, although both build
    // their query in the same way.
    ConfigActionRow remove = del("redundancyTransition", {{kTask, "task_id"}},
                                 {{kTask, kQuery, false, "Redundancy transition task ID"}});
    ConfigActionRow task = get("redundancyTransition", {{kTask, "task_id"}},
                               {{kTask, kQuery, true, "Redundancy transition task ID"}});
    ConfigActionRow list = action_row("list");
    list.query = {{"redundancyTransition", {}}, {"continuation-token", "continuation_token"}};
    list.parameters = {{"continuation-token", kQuery, false, "Continuation token"}};
    ConfigActionRow remaining = action_row("get-remaining-time");
    // The sub-resource differs from the other actions of this group: estimatedRemainingTime takes
    // the place of redundancyTransition as the bare flag.
    remaining.query = {{"estimatedRemainingTime", {}}, {kTask, "task_id"}};
    remaining.parameters = {{"estimatedRemainingTime", kQuery, true, "Estimated remaining time query flag"},
                            {kTask, kQuery, false, "Redundancy transition task ID"}};
    g.push_back({"redundancy-transition",
                 {std::move(create), std::move(remove), std::move(task), std::move(list),
                  std::move(remaining)}});
  }
  return g;
}

// Looks through the row's own header items, so check_acl_modes treats exactly those options as
// header mode that build_config_operation can turn into headers.
bool any_acl_header(const ConfigActionRow& action, const cli::ActionArgs& args) {
  for (const HeaderItem& item : action.headers) {
    if (given_text(args, item.option)) return true;
  }
  return false;
}

// The mode checks of acl set, which come before the bucket.
platform::Expected<void, CliError> check_acl_modes(const ConfigActionRow& action,
                                                   const cli::ActionArgs& args) {
  // Both modes are worked out up front because neither and both are errors: no ACL option at all
  // fails the first check, and --acl private together with --config fails the second.
  const bool headers = any_acl_header(action, args);
  const bool body = given_text(args, "config").has_value();
  auto fail = [](std::string message) {
    return platform::Unexpected(CliError::validation(std::move(message)));
  };
  if (!headers && !body) return fail("jov-zib acl set requires either ACL headers or ACL body fields");
  if (headers && body) return fail("jov-zib acl set cannot mix ACL header mode with ACL body mode");
  // Body mode ends here, since the rules below only compare header options with each other.
  if (!headers) return {};
  bool grants = false;
  for (const HeaderItem& item : action.headers) {
    // "acl" is left out because it is the canned form; what remains are the explicit grants. So
    // --acl alone passes, --grant-read with --grant-write passes, and --acl with --grant-read is
    // refused.
    if (item.option != "acl" && given_text(args, item.option)) grants = true;
  }
  if (given_text(args, "acl") && grants) {
    return fail("jov-zib acl set cannot combine --acl with explicit x-zib-grant-* headers");
  }
  // The dependency runs one way: --grant-read-acp may be used without --grant-read-non-list, but
  // not the reverse.
  if (given_text(args, "grant_read_non_list") && !given_text(args, "grant_read_acp")) {
    return fail("jov-zib acl set requires --grant-read-acp when --grant-read-non-list is used");
  }
  return {};
}

// What build_body hands back. Absent `bytes` means a request with no body, which also turns off
// Content-MD5; `extra_query` carries values that were found in the payload but belong in the
// query.
struct BuiltBody {
  std::optional<std::string> bytes;
  StringMap extra_query;
};

// Produces the exact bytes to send, or a validation or parse error. Config and ACL bodies are only
// rewritten compactly, while the other rules parse the JSON and reshape it first. It does not look
// at the bucket, so it can run before or after the bucket is resolved.
Result<BuiltBody> build_body(const ConfigActionRow& action, const cli::ActionArgs& args,
                             const std::string& command) {
  BuiltBody out;
  if (action.body == BodyRule::None) return out;
  const std::optional<std::string> config = given_text(args, "config");
  if (action.body == BodyRule::AclModes && !config) return out;  // header mode
  // Must come before the general --config checks so that its message wins: trash set without a
  // payload reports "requires either a full JSON payload or field-level schema flags" and not
  // "requires --config JSON body".
  if (action.payload_or_field_flags) {
    if (auto mode = ensure_payload_mode(command, config.has_value()); !mode) {
      return platform::Unexpected(std::move(mode).error());
    }
  }
  // An ACL row reaches this point only with --config present, because header mode has already
  // returned.
  if (action.body == BodyRule::Config || action.body == BodyRule::AclModes) {
    auto bytes = required_config_body(config, command);
    if (!bytes) return platform::Unexpected(std::move(bytes).error());
    out.bytes = std::move(*bytes);
    return out;
  }
  // Guards the dereference of `config` below for a row that uses one of the reshaping rules
  // without payload_or_field_flags.
  if (!config) {
    return platform::Unexpected(CliError::validation(command + " requires --config JSON body"));
  }
  auto value = handler::read_json_input(*config);
  if (!value) return platform::Unexpected(std::move(value).error());
  if (action.body == BodyRule::Trash) {
    auto payload = normalize_trash_payload(std::move(*value));
    if (!payload) return platform::Unexpected(std::move(payload).error());
    out.bytes = compact_json(*payload);
  } else if (action.body == BodyRule::CdnNotification) {
    auto payload = normalize_cdn_notification_value(std::move(*value));
    if (!payload) return platform::Unexpected(std::move(payload).error());
    out.bytes = compact_json(*payload);
  } else {
    // Takes every rule not named above, which today is RedundancyTransition. A new BodyRule value
    // needs its own branch, or its payload would be handled as a redundancy transition.
    auto payload = redundancy_transition_body(*value);
    if (!payload) return platform::Unexpected(std::move(payload).error());
    out.bytes = std::move(payload->body);
    // The target type is optional in the payload; when absent no query key is added, rather than
    // an empty one.
    if (payload->target_redundancy) {
      out.extra_query["x-zib-target-redundancy-type"] = *payload->target_redundancy;
    }
  }
  return out;
}

// Builds the described parameters in a fixed order: bucket, the row's own, then the ACL body and
// the force flag where they apply. It reads no arguments, so the caller passes in what it has
// already decided about the ACL mode and deletion.
std::vector<agent::CommandParameter> parameters_of(const ConfigActionRow& action, bool acl_body_mode, bool deletes) {
  std::vector<agent::CommandParameter> out;
  out.push_back(agent::parameter("bucket", ParameterLocation::Path, true, "Bucket name"));
  for (const ParamRow& row : action.parameters) {
    out.push_back(agent::parameter(std::string(row.name), row.location, row.required,
                                   std::string(row.description)));
  }
  if (action.body == BodyRule::AclModes) {
    // The ACL body is described as required only when the call is in body mode; in header mode it
    // is listed as optional.
    out.push_back(agent::parameter("config(body)", kBody, acl_body_mode, "Full ACL JSON body"));
  }
  if (deletes) {
    out.push_back(agent::parameter("force", ParameterLocation::Flag, false,
                                   "Required for destructive execution"));
  }
  return out;
}

}  // namespace

const std::vector<ConfigGroup>& config_groups() {
  // Built on the first call, with initialisation that the language makes thread-safe, and const
  // afterwards. The pointers returned by the find functions below point into this vector, so they
  // stay valid until static objects are destroyed at exit.
  static const std::vector<ConfigGroup> groups = make_groups();
  return groups;
}

// Exact, case-sensitive match on the group name; null when there is none, which the caller must
// check before using the result.
const ConfigGroup* find_config_group(std::string_view name) {
  for (const ConfigGroup& group : config_groups()) {
    if (group.name == name) return &group;
  }
  return nullptr;
}

// The result points into `group`, so it lives as long as that group does. An unknown action gives
// null.
const ConfigActionRow* find_config_action(const ConfigGroup& group, std::string_view name) {
  for (const ConfigActionRow& action : group.actions) {
    if (action.name == name) return &action;
  }
  return nullptr;
}

std::string group_label(const ConfigGroup& group) { return handler::registry_command(group.name); }

// The same text opens the error messages of build_body and becomes the operation's command, so
// both name an action identically.
std::string action_label(const ConfigGroup& group, const ConfigActionRow& action) {
  return group_label(group) + " " + std::string(action.name);
}

// Precondition: the low-level table has a group under this exact name. The assert is compiled out
// when NDEBUG is defined, so the lookup has to succeed for each group in make_groups.
const cli::GroupRow& entry_of(const ConfigGroup& group) {
  const cli::GroupRow* entry = cli::find_low_level_group(group.name);
  assert(entry != nullptr && entry->name == group.name);
  return *entry;
}

// Also relies on the entry existing, here for the pair of group and action names. An action
// renamed in only one of the two tables breaks this.
const cli::ActionRow& entry_of(const ConfigGroup& group, const ConfigActionRow& action) {
  const cli::ActionRow* entry = cli::find_low_level_entry(group.name, action.name);
  assert(entry != nullptr);
  return *entry;
}

// Subcommands appear in the order of the group's rows, with their texts taken from the low-level
// entries, so a description is edited there and not in this table.
json describe_config_group(const ConfigGroup& group) {
  const cli::GroupRow& entry = entry_of(group);
  std::vector<SubcommandText> subcommands;
  for (const ConfigActionRow& action : group.actions) {
    subcommands.push_back({action.name, cli::action_document_line(entry_of(group, action))});
  }
  return describe_group(group_label(group), cli::group_document_text(entry), subcommands);
}

Result<BucketConfigOperation> build_config_operation(const ConfigGroup& group,
                                                     const ConfigActionRow& action,
                                                     const cli::ActionArgs& args) {
  // A named local because it is used twice: in body errors and, as a view, in the OperationFacts
  // at the end.
  const std::string command = action_label(group, action);
  if (action.body == BodyRule::AclModes) {
    if (auto modes = check_acl_modes(action, args); !modes) {
      return platform::Unexpected(std::move(modes).error());
    }
  }
  // True only for an ACL set with --config. check_acl_modes has passed by now, so this also means
  // that no ACL header option was given.
  const bool acl_body_mode = action.body == BodyRule::AclModes && given_text(args, "config");
  // Header-mode ACL and the body-last actions resolve the bucket first.
  const bool body_first = action.body_first ||
                          (action.body == BodyRule::AclModes && !acl_body_mode);
  std::optional<std::string> bucket;
  // With neither bucket nor --config, policy set (body_first false) reports the bucket, while
  // website set (body_first true) reports the missing body.
  if (!body_first) {
    auto resolved = args.bucket_target().require();
    if (!resolved) return platform::Unexpected(std::move(resolved).error());
    bucket = std::move(*resolved);
  }
  auto built = build_body(action, args, command);
  if (!built) return platform::Unexpected(std::move(built).error());

  platform::HttpHeaders headers;
  if (!acl_body_mode) {
    for (const HeaderItem& item : action.headers) {
      insert_optional_header(headers, item.header, given_text(args, item.option));
    }
  }
  // The digest covers the final bytes, after compaction or normalization. A body typed as {"b": 1,
  // "a": 2} is sent as {"a":2,"b":1}, and the MD5 is taken over those 13 bytes. A content_md5
  // given by the user is passed on verbatim, so it has to match the rewritten form too.
  if (built->bytes && action.md5 == Md5Rule::GivenOrComputed) {
    const platform::HttpHeaders digest = md5_headers(*built->bytes, given_text(args, "content_md5"));
    for (const auto& [name, value] : digest.entries()) {
      // A header already set from the row's items is kept, so the digest step cannot add a second
      // value under the same name.
      if (!headers.contains(name)) headers.add(name, value);
    }
  } else if (built->bytes && action.md5 == Md5Rule::GivenOnly) {
    insert_optional_header(headers, "Content-MD5", given_text(args, "content_md5"));
  }
  // Runs only when the bucket was not resolved above, so require() is called once on each
  // successful path and `bucket` is set from here on.
  if (!bucket) {
    auto resolved = args.bucket_target().require();
    if (!resolved) return platform::Unexpected(std::move(resolved).error());
    bucket = std::move(*resolved);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> pairs;
  for (const QueryItem& item : action.query) {
    // Three outcomes: a bare flag gets an empty string, a given option gets its text, and an
    // option that was not given stays an absent value, which is distinct from the empty string of
    // a flag.
    pairs.emplace_back(std::string(item.key),
                       item.option.empty() ? std::optional<std::string>("") : given_text(args, item.option));
  }
  for (auto& [key, value] : built->extra_query) pairs.emplace_back(key, value);

  const cli::ActionRow& entry = entry_of(group, action);
  const cli::ActionRequest& request = entry.request;
  // A method name that is not recognised falls back to GET.
  const Method method = advanced::method_from_name(request.method).value_or(Method::GET);
  // Decides both the described force parameter and the operation's destructive mark, so the two
  // cannot disagree.
  const bool destructive = request.deletes_data;
  // OperationFacts holds only views, so this string and `command` must outlive the op_with_headers
  // call, which copies them into the string fields of the operation.
  const std::string description(cli::describe_text(entry));
  BucketConfigOperation operation = op_with_headers(
      OperationFacts{command, request.api, description, request.risk}, method, std::move(*bucket),
      handler::build_query(pairs), std::move(headers), std::move(built->bytes),
      parameters_of(action, acl_body_mode, destructive), destructive);
  return operation;
}

}  // namespace zib::jovzib::bucket_config
