// The 29 bucket-configuration groups, one entry each: the group's texts,
// and per action its options, its texts and the request it sends. Each
// action carries the bucket selector and a few options (`--config` body,
// `--content-md5`, `--force`, an id); everything else travels inside the
// `--config` document. How the handler shapes each request (query items,
// headers, body rules) is its own table, bucket/config_tables.

#include <functional>
#include <utility>

#include "zib/src/cli/low_level/low_level_table.hpp"
#include "zib/src/cli/low_level/row_naming.hpp"

namespace zib::jovzib::cli {
namespace {

// config() falls back on this text when a group passes no wording of its own; quota, trash,
// intelligent-tiering, cdn-notification and redundancy-transition pass theirs.
constexpr const char* kBodyHelp = "Full request body JSON or file://path";
constexpr const char* kMd5Help = "Content-MD5 header; auto-computed when omitted";
constexpr const char* kConfirmHelp = "Confirm destructive delete before execution";
constexpr const char* kForceHelp = "Force deletion before execution";
constexpr const char* kChangeHelp = "Force overwrite without confirmation";

// The row is a plain text option, not a required one, so nothing in this table insists on a body.
// By value and moved, so a caller's temporary help string is handed straight on.
OptionRow config(std::string help = kBodyHelp) {
  return text_option("config", std::move(help));
}
// Shared by the set actions that take a checksum; cors builds its own row under the same
// `content_md5` id because its help reads differently.
OptionRow md5() { return text_option("content_md5", kMd5Help); }
// Has the same option id, `force`, as force() and confirm_change(); the three differ in help text
// only. An action must therefore take exactly one of them, or it would hold two options with one
// id.
OptionRow confirm() { return flag_option("force", kConfirmHelp); }
OptionRow force() { return flag_option("force", kForceHelp); }
// The --force of a high-risk change that deletes nothing but replaces what
// is there (an ACL that can open a bucket to everyone).
OptionRow confirm_change() { return flag_option("force", kChangeHelp); }

// The requests of the groups: a read is a low-risk GET, a change a
// medium-risk PUT (or POST), a delete a critical DELETE that removes data.
ActionRequest reads(std::string api) { return {std::move(api), "GET", agent::RiskLevel::Low, false}; }
// PUT is the default method; the create action of redundancy-transition is the one caller that
// passes POST. The risk is fixed at medium here, which is why acl set spells out its request
// instead of calling this.
ActionRequest writes(std::string api, std::string method = "PUT") {
  return {std::move(api), std::move(method), agent::RiskLevel::Medium, false};
}
// The last value is the deletes_data mark, which reads() and writes() leave false. Every delete
// action in this table goes through here, so the method, the critical risk and the mark stay in
// step.
ActionRequest deletes(std::string api) {
  return {std::move(api), "DELETE", agent::RiskLevel::Critical, true};
}

// The texts of an action that read otherwise than its help line.
struct ActionTexts {
  // Left empty, it is passed on empty: config_group() puts no other text in its place. Most
  // deletes fill it to add the `--force` notice.
  std::string description{};    // its describe record
  // Can be set without the description by naming it, as the encryption group does with
  // `.document_line = ...`; the description then stays empty.
  std::string document_line{};  // its line in the group's --describe document
};

// An action whose describe record and document line read `text`.
ActionTexts described(std::string text) { return {text, text}; }

// An action whose record is named after its group and verb.
struct ConfigAction {
  // The verb as typed on the command line. It also feeds the record name when `record` is empty,
  // so renaming an action renames its record too.
  std::string name;
  std::string about;
  // The complete list, bucket selector included: config_group() adds no options, so a row written
  // by hand has to bring the selector through bucket_target_options() or bucket_then().
  std::vector<OptionRow> options;
  ActionRequest request;
  ActionTexts texts = {};
  std::string record = {};  // empty: <Group><Verb>Args
};

// The texts of a group: its help, its top-level line and the description
// of its --describe document, the latter two where they read otherwise.
struct GroupTexts {
  // The groups fill this struct by position, so a group with a document text but no listing writes
  // `{}` in the middle: {"Static website hosting", {}, "Bucket static website hosting"}.
  std::string about;
  std::string listing = {};
  std::string document = {};
};


// Turns the short action entries into full table rows: it works out each record name, moves the
// texts, options and request across, lets make_group() build the group under the BucketConfig
// family, then fills in the fields set separately. Rows keep the order in which the actions are
// listed.
GroupRow config_group(std::string name, GroupTexts texts, std::vector<ConfigAction> actions,
                      std::string after_help = {}, std::string hidden_alias = {}) {
  std::vector<ActionRow> rows;
  // A non-const reference into the by-value vector, so the strings and option lists can be moved
  // out of each action instead of copied.
  for (ConfigAction& action : actions) {
    // Worked out before the next statement moves action.name away. `name` itself is only read
    // here, since each later action needs it again. For group quota and verb set the result is
    // QuotaSetArgs, while its get names the record BucketArg and skips the derivation.
    std::string record = action.record.empty() ? camel_case(name) + camel_case(action.name) + "Args"
                                               : std::move(action.record);
    // The fields go in by position, with the request standing between the two texts: description
    // comes before it and document_line after it. Swapping the two texts would still compile, as
    // both are strings.
    rows.push_back(ActionRow{std::move(action.name), std::move(action.about), std::move(record),
                             std::move(action.options), std::move(action.texts.description),
                             std::move(action.request), std::move(action.texts.document_line)});
  }
  // `name` may be moved only now, after the loop has built every record name from it.
  GroupRow group = make_group(std::move(name), std::move(texts.about), LowLevelFamily::BucketConfig,
                              std::move(rows), std::move(after_help));
  // The alias, listing and document text are not arguments of make_group(), so they are set on the
  // finished group. Each stays empty when the caller gave none.
  group.hidden_alias = std::move(hidden_alias);
  group.listing = std::move(texts.listing);
  group.document = std::move(texts.document);
  return group;
}

// The examples of a group whose get, set and delete take the bucket, the
// set a `--config` file named `{file}.json`, and the delete `--force`.
std::string get_set_delete_examples(const std::string& group, const std::string& file) {
  const std::string run = "  jov-zib-cli " + group;
  return "Examples:\n" + run + " get --bucket mybucket\n" + run +
         " set --bucket mybucket --config file://" + file + ".json\n" + run +
         " delete --bucket mybucket --force";
}

// A read whose only options are the bucket selector. Groups that need an id or a token to read
// write the entry out, or add to the result as replication does.
ConfigAction get(std::string about, std::string api, ActionTexts texts = {}) {
  return {"get", std::move(about), bucket_target_options(), reads(std::move(api)), std::move(texts)};
}
// `own` holds just the options after the bucket selector, usually config() and perhaps md5();
// bucket_then() supplies the selector. The request is the medium-risk PUT of writes(), so a set
// with another method or risk cannot use this helper.
ConfigAction set_body(std::string about, std::string api, std::vector<OptionRow> own,
                      ActionTexts texts = {}) {
  return {"set", std::move(about), bucket_then(std::move(own)), writes(std::move(api)),
          std::move(texts)};
}
// A delete whose `--force` comes after the bucket selector.
ConfigAction delete_after(std::string about, std::string api, OptionRow flag, ActionTexts texts) {
  // The caller picks the flag, confirm() or force(), and so the help wording; the request is the
  // same critical delete either way.
  return {"delete", std::move(about), bucket_then({std::move(flag)}), deletes(std::move(api)),
          std::move(texts)};
}
// A delete whose `--force` comes before the bucket selector.
ConfigAction delete_before(std::string about, std::string api, ActionTexts texts) {
  // The inner braces make a one-option list, so join_options() receives two lists and the flag
  // lands first. Switching a group between this and delete_after() changes the order of its
  // options, not the request.
  return {"delete", std::move(about), join_options({{confirm()}, bucket_target_options()}),
          deletes(std::move(api)), std::move(texts)};
}

// Required wherever it appears: get, set and delete of an inventory each address one configuration
// by its id. The list action leaves it out.
OptionRow inventory_id() {
  return required_text_option("id", "Inventory configuration ID");
}

// One builder for the three actions that name a task, so id, help and alias cannot drift apart.
// get passes true; delete and get-remaining-time pass false and can be parsed without an id.
OptionRow task_id(bool required) {
  OptionRow row = text_option("task_id", "Redundancy transition task ID");
  row.required = required;
  // A second accepted name for the option, kept beside the `task_id` spelling.
  row.hidden_alias = "x-zib-redundancy-transition-taskid";
  return row;
}

std::vector<OptionRow> acl_set_options() {
  // Three ways to state the ACL stand side by side: a body in `--config`, a canned value in
  // `--acl`, or single grants. No conflicts between them are declared on these rows. The list ends
  // with confirm_change(), whose help speaks of overwriting, because this action replaces an ACL
  // and deletes nothing.
  return bucket_then({
      config(),
      text_option("acl",
                  "Canned ACL value (private, public-read, public-read-write, authenticated-read)"),
      text_option("grant_full_control", "Grant full control permission header"),
      text_option("grant_read", "Grant read permission header"),
      text_option("grant_read_non_list", "Grant read without list permission header"),
      text_option("grant_read_acp", "Grant read ACP permission header"),
      text_option("grant_write", "Grant write permission header"),
      text_option("grant_write_acp", "Grant write ACP permission header"),
      confirm_change(),
  });
}

// Builds the groups one by one; their order here is the order of the returned rows. An action
// given no texts, as in the get of policy, leaves both description and document line empty.
std::vector<GroupRow> make_groups() {
  std::vector<GroupRow> groups;
  // set is listed before get, and the order is kept. The get entry is written out instead of using
  // get() because it has to reach the last field, the record name; the `{}` before it stands for
  // empty texts.
  groups.push_back(config_group(
      "quota", {"Bucket storage quota"},
      {set_body("Set bucket quota", "PutBucketQuota",
                {config("Full quota request body JSON or file://path")}),
       {"get", "Get bucket quota", bucket_target_options(), reads("GetBucketQuota"), {}, "BucketArg"}}));
  // The delete gives a single text, which fills the description only, so the `--force` notice goes
  // into the describe record and the document line stays empty.
  groups.push_back(config_group(
      "policy", {"Bucket policy management"},
      {get("Get bucket policy", "GetBucketPolicy"),
       set_body("Set bucket policy", "PutBucketPolicy", {config()}),
       delete_before("Delete bucket policy", "DeleteBucketPolicy",
                     {"Delete bucket policy (requires --force for execution)"})},
      get_set_delete_examples("policy", "policy")));
  // Same shape as policy: get, set with a body and no checksum option, and a delete with the flag
  // ahead of the bucket selector.
  groups.push_back(config_group(
      "lifecycle", {"Lifecycle rule management"},
      {get("Get lifecycle rules", "GetBucketLifecycle"),
       set_body("Set lifecycle rules", "PutBucketLifecycle", {config()}),
       delete_before("Delete lifecycle rules", "DeleteBucketLifecycle",
                     {"Delete lifecycle rules (requires --force for execution)"})},
      get_set_delete_examples("lifecycle", "lifecycle")));
  {
    // This setting travels as a required option rather than a `--config` body. The list of allowed
    // values is repeated in the bucket create options in core_groups.cpp, so a new class has to be
    // added in both texts.
    OptionRow storage_class = required_text_option(
        "storage_class",
        "Storage class. Allowed: STANDARD, IA, ARCHIVE_FR, INTELLIGENT_TIERING, COLD_ARCHIVE, "
        "ARCHIVE, DEEP_COLD_ARCHIVE");
    // set is the single action here, and its API is named PutBucketStoragePolicy, not after the
    // group. The `{}` after the actions is the empty examples text; it is needed to reach the last
    // argument, the hidden alias.
    groups.push_back(config_group(
        "storageclass", {"Bucket default storage class"},
        {{"set", "Set default storage class for the bucket", bucket_then({std::move(storage_class)}),
          writes("PutBucketStoragePolicy"), described("Set bucket default storage class")}},
        {}, "storgeclass"));
  }
  // The second group text is the top-level listing; the document text is left empty. The checksum
  // row is written out here because its help says `Optional Content-MD5 header`, with no word of a
  // value being computed.
  groups.push_back(config_group(
      "cors", {"CORS configuration", "Bucket CORS configuration"},
      {get("Get CORS configuration", "GetBucketCORS"),
       set_body("Set CORS configuration", "PutBucketCORS",
                {config(), text_option("content_md5", "Optional Content-MD5 header")}),
       delete_before("Delete CORS configuration", "DeleteBucketCors",
                     {"Delete CORS configuration (requires --force for execution)"})},
      get_set_delete_examples("cors", "cors")));
  groups.push_back(config_group(
      "versioning", {"Versioning configuration", "Bucket versioning configuration"},
      {get("Get versioning status", "GetBucketVersioning", {"Get bucket versioning status"}),
       set_body("Set versioning status (Enabled/Suspended)", "PutBucketVersioning", {config()},
                {"Set bucket versioning status", "Set versioning status"})},
      "Examples:\n"
      "  jov-zib-cli versioning get --bucket mybucket\n"
      "  jov-zib-cli versioning set --bucket mybucket --config "
      "'{\"Status\":\"Enabled\"}'"));
  {
    // get() takes no extra options, so the result is kept in a variable and the rule id is added
    // behind the bucket selector. The id is optional.
    ConfigAction get_rule = get("Get replication configuration", "GetBucketReplication");
    get_rule.options.push_back(text_option("rule_id", "Specific rule ID"));
    // get_rule is moved into the action list and must not be used after this call.
    groups.push_back(config_group(
        "replication", {"Cross-region replication"},
        {std::move(get_rule),
         set_body("Set replication configuration", "PutBucketReplication", {config()}),
         delete_before("Delete replication configuration", "DeleteBucketReplication",
                       {"Delete replication configuration (requires --force for execution)"})},
        get_set_delete_examples("replication", "replication")));
  }
  // get and set name only document_line, which leaves their descriptions empty, while the delete
  // gives both texts by position: the longer one with the `--force` notice for the record, the
  // shorter for the document.
  groups.push_back(config_group(
      "encryption", {"Server-side encryption configuration", "Bucket encryption configuration"},
      {get("Get bucket encryption configuration", "GetBucketEncryption",
           {.document_line = "Get bucket encryption"}),
       set_body("Set bucket encryption configuration", "PutBucketEncryption", {config(), md5()},
                {.document_line = "Set bucket encryption"}),
       delete_before("Delete bucket encryption configuration", "DeleteBucketEncryption",
                     {"Delete bucket encryption configuration (requires --force for execution)",
                      "Delete bucket encryption"})},
      get_set_delete_examples("encryption", "encryption")));
  // There is no plain get here; list reads the bindings. delete needs a domain besides the bucket,
  // so it is written out by hand with `domain` ahead of the flag. The token pair differs in the
  // same way: get-token requires the domain as an option, whereas set-token takes just a body and
  // a checksum.
  groups.push_back(config_group(
      "custom-domain", {"Custom domain binding", {}, "Bucket custom domain binding"},
      {set_body("Set custom domain binding", "PutBucketCustomDomain", {config(), md5()},
                {"Set bucket custom domain binding"}),
       {"delete", "Delete custom domain binding",
        bucket_then({required_text_option("domain", "Custom domain name to remove"), confirm()}),
        deletes("DeleteBucketCustomDomain"),
        {"Delete bucket custom domain binding (requires --force for execution)"}},
       {"list", "List custom domain bindings", bucket_target_options(),
        reads("ListBucketCustomDomain"), {"List bucket custom domain bindings"}},
       {"set-token", "Set custom domain certificate token", bucket_then({config(), md5()}),
        writes("PutBucketCustomDomainToken")},
       {"get-token", "Get custom domain certificate token",
        bucket_then({required_text_option("domain", "Custom domain name")}),
        reads("GetBucketCustomDomainToken")}}));
  // The command is called notification, but both requests use the V2 API names, and the texts say
  // notification_v2 so that users can tell which configuration they edit. There is no delete
  // action.
  groups.push_back(config_group(
      "notification",
      {"Event notification configuration", {}, "Bucket event notification configuration (notification_v2)"},
      {get("Get event notification configuration", "GetBucketNotificationV2",
           {"Get bucket event notification configuration (notification_v2)",
            "Get event notification configuration (notification_v2)"}),
       set_body("Set event notification configuration", "PutBucketNotificationV2", {config(), md5()},
                {"Set bucket event notification configuration (notification_v2)",
                 "Set event notification configuration (notification_v2)"})}));
  // The delete uses delete_after(), so its flag follows the bucket selector, unlike in policy or
  // cors. Only the description carries the `--force` notice; the document line is the plain
  // sentence.
  groups.push_back(config_group(
      "website", {"Static website hosting", {}, "Bucket static website hosting"},
      {get("Get static website configuration", "GetBucketWebsite",
           {"Get bucket website configuration", "Get website configuration"}),
       set_body("Set static website configuration", "PutBucketWebsite", {config(), md5()},
                {"Set bucket website configuration", "Set website configuration"}),
       delete_after("Delete static website configuration", "DeleteBucketWebsite", confirm(),
                    {"Delete bucket website configuration (requires --force for execution)",
                     "Delete website configuration"})}));
  // Laid out like website, but each action gives one text, so all three document lines stay empty.
  groups.push_back(config_group(
      "mirror", {"Mirror back-to-source rules", {}, "Bucket mirror back-to-source rules"},
      {get("Get mirror back-to-source rules", "GetBucketMirrorBack",
           {"Get bucket mirror back-to-source rules"}),
       set_body("Set mirror back-to-source rules", "PutBucketMirrorBack", {config(), md5()},
                {"Set bucket mirror back-to-source rules"}),
       delete_after("Delete mirror back-to-source rules", "DeleteBucketMirrorBack", confirm(),
                    {"Delete bucket mirror back-to-source rules (requires --force for execution)"})}));
  // A bucket can hold several inventory configurations, so get, set and delete carry the required
  // id, and list pages through them with an optional continuation token. set needs the id even
  // though the configuration itself is in the body.
  groups.push_back(config_group(
      "inventory", {"Bucket inventory configuration"},
      {{"get", "Get inventory configuration", bucket_then({inventory_id()}),
        reads("GetBucketInventory"), {"Get bucket inventory configuration"}},
       set_body("Set inventory configuration", "PutBucketInventory", {config(), inventory_id(), md5()},
                {"Set bucket inventory configuration"}),
       {"delete", "Delete inventory configuration", bucket_then({inventory_id(), confirm()}),
        deletes("DeleteBucketInventory"),
        {"Delete bucket inventory configuration (requires --force for execution)"}},
       {"list", "List inventory configurations",
        bucket_then({text_option("continuation_token", "Continuation token")}),
        reads("ListBucketInventory"), {"List bucket inventory configurations"}}}));
  groups.push_back(config_group(
      "tagging", {"Bucket tagging management"},
      {get("Get bucket tagging", "GetBucketTagging"),
       set_body("Set bucket tagging", "PutBucketTagging", {config(), md5()}),
       delete_after("Delete bucket tagging", "DeleteBucketTagging", confirm(),
                    {"Delete bucket tagging (requires --force for execution)"})},
      get_set_delete_examples("tagging", "tags")));
  // An ACL change is high-risk: it can open the bucket to everyone.
  groups.push_back(config_group(
      "acl", {"Bucket ACL management"},
      {get("Get bucket ACL", "GetBucketAcl"),
       {"set", "Set bucket ACL", acl_set_options(),
        {"PutBucketAcl", "PUT", agent::RiskLevel::High, false}}},
      "Examples:\n"
      "  jov-zib-cli acl get --bucket mybucket\n"
      "  jov-zib-cli acl set --bucket mybucket --acl public-read\n"
      "  jov-zib-cli object get-acl --bucket mybucket --key file.txt\n"
      "  jov-zib-cli object set-acl --bucket mybucket --key file.txt --acl private"));
  // The texts speak of switching RenameObject on and off: set is described as enabling it and
  // delete as disabling it. The delete is still sent as a critical-risk request through deletes().
  groups.push_back(config_group(
      "rename", {"Bucket rename configuration", "Bucket RenameObject configuration"},
      {get("Get bucket rename configuration", "GetBucketRename",
           described("Get RenameObject configuration")),
       set_body("Set bucket rename configuration", "PutBucketRename", {config()},
                {"Enable RenameObject for the bucket", "Enable RenameObject"}),
       delete_after("Delete bucket rename configuration", "DeleteBucketRename", confirm(),
                    {"Disable RenameObject (requires --force for execution)", "Disable RenameObject"})}));
  // camel_case() has to fold the hyphens of such a group name for the record names to take the
  // <Group><Verb>Args form, so changing that helper affects this and the other hyphenated groups.
  groups.push_back(config_group(
      "real-time-log", {"Real-time log analysis", {}, "Bucket real-time log configuration"},
      {get("Get real-time log configuration", "GetBucketRealTimeLog",
           {"Get bucket real-time log configuration"}),
       set_body("Set real-time log configuration", "PutBucketRealTimeLog", {config(), md5()},
                {"Set bucket real-time log configuration"}),
       delete_after("Delete real-time log configuration", "DeleteBucketRealTimeLog", confirm(),
                    {"Delete bucket real-time log configuration (requires --force for execution)"})}));
  // described() puts one text in both places; here the help line says status while the record and
  // the document line say configuration.
  groups.push_back(config_group(
      "access-monitor", {"Access monitoring configuration", {}, "Bucket access monitor configuration"},
      {get("Get access monitor status", "GetBucketAccessMonitor",
           described("Get access monitor configuration")),
       set_body("Set access monitor status", "PutBucketAccessMonitor", {config(), md5()},
                described("Set access monitor configuration"))}));
  // The command is worm, but the requests are the object lock APIs. Only get and set are offered;
  // this table has no action that removes the configuration.
  groups.push_back(config_group(
      "worm", {"WORM / object lock configuration", {}, "Bucket object lock configuration"},
      {get("Get WORM (object lock) configuration", "GetBucketObjectLockConfiguration",
           {"Get bucket object lock configuration", "Get object lock configuration"}),
       set_body("Set WORM (object lock) configuration", "PutBucketObjectLockConfiguration",
                {config(), md5()},
                {"Set bucket object lock configuration", "Set object lock configuration"})}));
  // config() gets its own help here. The help lines mention the recycle bin, which the described()
  // texts leave out.
  groups.push_back(config_group(
      "trash", {"Bucket trash configuration"},
      {get("Get trash (recycle bin) configuration", "GetBucketTrash", described("Get trash configuration")),
       set_body("Set trash (recycle bin) configuration", "PutBucketTrash",
                {config("Full trash configuration JSON or file://path"), md5()},
                described("Set trash configuration"))}));
  // The API names say RequestPayment while the command is payment. set offers `--config` and no
  // checksum option, as in policy and lifecycle.
  groups.push_back(config_group(
      "payment", {"Requester pays configuration", {}, "Bucket requester pays configuration"},
      {get("Get payment (requester pays) configuration", "GetBucketRequestPayment",
           described("Get requester pays configuration")),
       set_body("Set payment (requester pays) configuration", "PutBucketRequestPayment", {config()},
                described("Set requester pays configuration"))}));
  // The document line of set mentions disabling too: with no delete action in the group, turning
  // logging off also goes through set.
  groups.push_back(config_group(
      "logging", {"Access log storage configuration", {}, "Bucket access logging configuration"},
      {get("Get bucket logging configuration", "GetBucketLogging",
           described("Get bucket access logging configuration")),
       set_body("Set bucket logging configuration", "PutBucketLogging", {config(), md5()},
                {"Set bucket access logging configuration",
                 "Set or disable bucket access logging configuration"})}));
  // The APIs are named IntelligentConfiguration, without tiering. No action texts are given, so
  // description and document line are both empty for get and set.
  groups.push_back(config_group(
      "intelligent-tiering",
      {"Intelligent tiering configuration", {}, "Bucket intelligent tiering configuration"},
      {get("Get intelligent tiering configuration", "GetBucketIntelligentConfiguration"),
       set_body("Set intelligent tiering configuration", "PutBucketIntelligentConfiguration",
                {config("Full intelligent tiering configuration JSON or file://path"), md5()})}));
  // get and set only. As in access-monitor, the help lines say status and the described() texts
  // say configuration.
  groups.push_back(config_group(
      "transfer-acceleration",
      {"Transfer acceleration configuration", {}, "Bucket transfer acceleration configuration"},
      {get("Get transfer acceleration status", "GetBucketTransferAcceleration",
           described("Get transfer acceleration configuration")),
       set_body("Set transfer acceleration status", "PutBucketTransferAcceleration", {config(), md5()},
                described("Set transfer acceleration configuration"))}));
  // Takes force() rather than confirm() for its delete, as max-age and redundancy-transition do:
  // the option is the same and only the help sentence changes.
  groups.push_back(config_group(
      "cdn-notification", {"CDN notification configuration", {}, "Bucket CDN notification configuration"},
      {get("Get CDN notification configuration", "GetBucketCdnNotification"),
       set_body("Set CDN notification configuration", "PutBucketCdnNotification",
                {config("Full CDN notification configuration JSON or file://path"), md5()}),
       delete_after("Delete CDN notification configuration", "DeleteBucketCdnNotification", force(),
                    {"Delete CDN notification configuration (requires --force for execution)"})}));
  // set offers `--config` without a checksum option; the help lines write `HTTPS / TLS` with
  // blanks, the described() texts without.
  groups.push_back(config_group(
      "https-config", {"HTTPS/TLS configuration", {}, "Bucket HTTPS/TLS configuration"},
      {get("Get HTTPS / TLS version configuration", "GetBucketHttpsConfig",
           described("Get HTTPS/TLS configuration")),
       set_body("Set HTTPS / TLS version configuration", "PutBucketHttpsConfig", {config()},
                described("Set HTTPS/TLS configuration"))}));
  // Both actions leave their texts empty, and there is no delete.
  groups.push_back(config_group(
      "pay-by-traffic", {"Pay-by-traffic configuration", {}, "Bucket pay-by-traffic configuration"},
      {get("Get pay-by-traffic configuration", "GetBucketPayByTraffic"),
       set_body("Set pay-by-traffic configuration", "PutBucketPayByTraffic", {config(), md5()})}));
  // The delete gives a description alone, so its document line stays empty like those of get and
  // set.
  groups.push_back(config_group(
      "max-age", {"Max-age cache configuration", {}, "Bucket max-age cache configuration"},
      {get("Get max-age configuration", "GetBucketMaxAge"),
       set_body("Set max-age configuration", "PutBucketMaxAge", {config(), md5()}),
       delete_after("Delete max-age configuration", "DeleteBucketMaxAge", force(),
                    {"Delete max-age configuration (requires --force for execution)"})}));
  // Works on tasks rather than on one setting, so create is a POST and there is no set. get must
  // name its task, while delete and get-remaining-time accept a missing id. list takes an optional
  // continuation token whose help differs from the one in inventory.
  groups.push_back(config_group(
      "redundancy-transition", {"Data redundancy transition", {}, "Bucket data redundancy transition"},
      {{"create", "Create a redundancy transition task",
        bucket_then({config("Configuration (JSON or file://path)"), md5()}),
        writes("CreateBucketDataRedundancyTransition", "POST"),
        described("Create redundancy transition task")},
       {"delete", "Delete a redundancy transition task", bucket_then({task_id(false), force()}),
        deletes("DeleteBucketDataRedundancyTransition"),
        {"Delete redundancy transition task (requires --force for execution)",
         "Delete redundancy transition task"}},
       {"get", "Get a redundancy transition task", bucket_then({task_id(true)}),
        reads("GetBucketDataRedundancyTransition"), described("Get redundancy transition task")},
       {"list", "List redundancy transition tasks",
        bucket_then({text_option("continuation_token", "Continuation token for listing tasks")}),
        reads("ListBucketDataRedundancyTransition")},
       {"get-remaining-time", "Get remaining time for a redundancy transition task",
        bucket_then({task_id(false)}), reads("GetBucketTransitionEstimatedRemainingTime"),
        described("Get estimated remaining time")}}));
  return groups;
}

}  // namespace

// Each call builds the whole list again and hands it over by value, so a caller may change its
// copy freely but should keep it if it needs the rows more than once.
std::vector<GroupRow> bucket_config_group_rows() { return make_groups(); }

}  // namespace zib::jovzib::cli
