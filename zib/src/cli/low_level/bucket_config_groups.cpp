// The 29 bucket-configuration groups: each action carries the bucket
// selector and a few options (`--config` body, `--content-md5`, `--force`,
// an id); everything else travels inside the `--config` document.

#include <utility>

#include "zib/src/cli/low_level/low_level_table.hpp"
#include "zib/src/cli/low_level/row_naming.hpp"

namespace zib::jovzib::cli {
namespace {

constexpr const char* kBodyHelp = "Full request body JSON or file://path";
constexpr const char* kMd5Help = "Content-MD5 header; auto-computed when omitted";
constexpr const char* kConfirmHelp = "Confirm destructive delete before execution";
constexpr const char* kForceHelp = "Force deletion before execution";
constexpr const char* kChangeHelp = "Force overwrite without confirmation";

OptionRow config(std::string help = kBodyHelp) {
  return text_option("config", std::move(help));
}
OptionRow md5() { return text_option("content_md5", kMd5Help); }
OptionRow confirm() { return flag_option("force", kConfirmHelp); }
OptionRow force() { return flag_option("force", kForceHelp); }
// The --force of a high-risk change that deletes nothing but replaces what
// is there (an ACL that can open a bucket to everyone).
OptionRow confirm_change() { return flag_option("force", kChangeHelp); }

// An action whose record is named after its group and verb.
struct ConfigAction {
  std::string name;
  std::string about;
  std::vector<OptionRow> options;
  std::string record = {};  // empty: <Group><Verb>Args
};

GroupRow config_group(std::string name, std::string about,
                      std::vector<ConfigAction> actions, std::string hidden_alias = {},
                      std::string after_help = {}) {
  std::vector<ActionRow> rows;
  for (ConfigAction& entry : actions) {
    std::string record = entry.record.empty() ? camel_case(name) + camel_case(entry.name) + "Args"
                                              : std::move(entry.record);
    rows.push_back(ActionRow{std::move(entry.name), std::move(entry.about),
                             std::move(record),
                             std::move(entry.options)});
  }
  GroupRow group = make_group(std::move(name), std::move(about),
                              LowLevelFamily::BucketConfig, std::move(rows), std::move(after_help));
  group.hidden_alias = std::move(hidden_alias);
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

ConfigAction get(std::string about) {
  return {"get", std::move(about), bucket_target_options()};
}
ConfigAction set_body(std::string about, std::vector<OptionRow> own) {
  return {"set", std::move(about), bucket_then(std::move(own))};
}
// A delete whose `--force` comes after the bucket selector.
ConfigAction delete_after(std::string about, OptionRow flag) {
  return {"delete", std::move(about), bucket_then({std::move(flag)})};
}
// A delete whose `--force` comes before the bucket selector.
ConfigAction delete_before(std::string about) {
  return {"delete", std::move(about),
          join_options({{confirm()}, bucket_target_options()})};
}

OptionRow inventory_id() {
  return required_text_option("id", "Inventory configuration ID");
}

OptionRow task_id(bool required) {
  OptionRow row = text_option("task_id", "Redundancy transition task ID");
  row.required = required;
  row.hidden_alias = "x-zib-redundancy-transition-taskid";
  return row;
}

std::vector<OptionRow> acl_set_options() {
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

}  // namespace

std::vector<GroupRow> bucket_config_group_rows() {
  std::vector<GroupRow> groups;
  groups.push_back(config_group(
      "quota", "Bucket storage quota",
      {set_body("Set bucket quota",
                {config("Full quota request body JSON or file://path")}),
       {"get", "Get bucket quota", bucket_target_options(), "BucketArg"}}));
  groups.push_back(config_group("policy", "Bucket policy management",
                                {get("Get bucket policy"),
                                 set_body("Set bucket policy", {config()}),
                                 delete_before("Delete bucket policy")},
                                {}, get_set_delete_examples("policy", "policy")));
  groups.push_back(config_group("lifecycle", "Lifecycle rule management",
                                {get("Get lifecycle rules"),
                                 set_body("Set lifecycle rules", {config()}),
                                 delete_before("Delete lifecycle rules")},
                                {}, get_set_delete_examples("lifecycle", "lifecycle")));
  {
    OptionRow storage_class = required_text_option(
        "storage_class",
        "Storage class. Allowed: STANDARD, IA, ARCHIVE_FR, INTELLIGENT_TIERING, COLD_ARCHIVE, "
        "ARCHIVE, DEEP_COLD_ARCHIVE");
    groups.push_back(
        config_group("storageclass", "Bucket default storage class",
                     {{"set", "Set default storage class for the bucket", bucket_then({std::move(storage_class)})}},
                     "storgeclass"));
  }
  groups.push_back(
      config_group("cors", "CORS configuration",
                   {get("Get CORS configuration"),
                    set_body("Set CORS configuration",
                             {config(), text_option("content_md5", "Optional Content-MD5 header")}),
                    delete_before("Delete CORS configuration")},
                   {}, get_set_delete_examples("cors", "cors")));
  groups.push_back(config_group("versioning", "Versioning configuration",
                                {get("Get versioning status"),
                                 set_body("Set versioning status (Enabled/Suspended)", {config()})},
                                {},
                                "Examples:\n"
                                "  jov-zib-cli versioning get --bucket mybucket\n"
                                "  jov-zib-cli versioning set --bucket mybucket --config "
                                "'{\"Status\":\"Enabled\"}'"));
  {
    ConfigAction get_rule = get("Get replication configuration");
    get_rule.options.push_back(text_option("rule_id", "Specific rule ID"));
    groups.push_back(config_group(
        "replication", "Cross-region replication",
        {std::move(get_rule), set_body("Set replication configuration", {config()}),
         delete_before("Delete replication configuration")},
        {}, get_set_delete_examples("replication", "replication")));
  }
  groups.push_back(config_group(
      "encryption", "Server-side encryption configuration",
      {get("Get bucket encryption configuration"),
       set_body("Set bucket encryption configuration", {config(), md5()}),
       delete_before("Delete bucket encryption configuration")},
      {}, get_set_delete_examples("encryption", "encryption")));
  groups.push_back(config_group(
      "custom-domain", "Custom domain binding",
      {set_body("Set custom domain binding", {config(), md5()}),
       {"delete", "Delete custom domain binding",
        bucket_then(
            {required_text_option("domain", "Custom domain name to remove"),
             confirm()})},
       {"list", "List custom domain bindings", bucket_target_options()},
       {"set-token", "Set custom domain certificate token",
        bucket_then({config(), md5()})},
       {"get-token", "Get custom domain certificate token",
        bucket_then({required_text_option("domain", "Custom domain name")})}}));
  groups.push_back(config_group(
      "notification", "Event notification configuration",
      {get("Get event notification configuration"),
       set_body("Set event notification configuration", {config(), md5()})}));
  groups.push_back(config_group(
      "website", "Static website hosting",
      {get("Get static website configuration"),
       set_body("Set static website configuration", {config(), md5()}),
       delete_after("Delete static website configuration", confirm())}));
  groups.push_back(config_group(
      "mirror", "Mirror back-to-source rules",
      {get("Get mirror back-to-source rules"),
       set_body("Set mirror back-to-source rules", {config(), md5()}),
       delete_after("Delete mirror back-to-source rules", confirm())}));
  groups.push_back(config_group(
      "inventory", "Bucket inventory configuration",
      {{"get", "Get inventory configuration", bucket_then({inventory_id()})},
       set_body("Set inventory configuration", {config(), inventory_id(), md5()}),
       {"delete", "Delete inventory configuration",
        bucket_then({inventory_id(), confirm()})},
       {"list", "List inventory configurations",
        bucket_then(
            {text_option("continuation_token", "Continuation token")})}}));
  groups.push_back(
      config_group("tagging", "Bucket tagging management",
                   {get("Get bucket tagging"),
                    set_body("Set bucket tagging", {config(), md5()}),
                    delete_after("Delete bucket tagging", confirm())},
                   {}, get_set_delete_examples("tagging", "tags")));
  groups.push_back(config_group("acl", "Bucket ACL management",
                                {get("Get bucket ACL"),
                                 {"set", "Set bucket ACL", acl_set_options()}},
                                {},
                                "Examples:\n"
                                "  jov-zib-cli acl get --bucket mybucket\n"
                                "  jov-zib-cli acl set --bucket mybucket --acl public-read\n"
                                "  jov-zib-cli object get-acl --bucket mybucket --key file.txt\n"
                                "  jov-zib-cli object set-acl --bucket mybucket --key file.txt --acl private"));
  groups.push_back(config_group(
      "rename", "Bucket rename configuration",
      {get("Get bucket rename configuration"),
       set_body("Set bucket rename configuration", {config()}),
       delete_after("Delete bucket rename configuration", confirm())}));
  groups.push_back(config_group(
      "real-time-log", "Real-time log analysis",
      {get("Get real-time log configuration"),
       set_body("Set real-time log configuration", {config(), md5()}),
       delete_after("Delete real-time log configuration", confirm())}));
  groups.push_back(
      config_group("access-monitor", "Access monitoring configuration",
                   {get("Get access monitor status"),
                    set_body("Set access monitor status", {config(), md5()})}));
  groups.push_back(
      config_group("worm", "WORM / object lock configuration",
                   {get("Get WORM (object lock) configuration"),
                    set_body("Set WORM (object lock) configuration",
                             {config(), md5()})}));
  groups.push_back(config_group("trash", "Bucket trash configuration",
                                {get("Get trash (recycle bin) configuration"),
                                 set_body("Set trash (recycle bin) configuration",
                                          {config("Full trash configuration JSON or file://path"),
                                           md5()})}));
  groups.push_back(config_group(
      "payment", "Requester pays configuration",
      {get("Get payment (requester pays) configuration"),
       set_body("Set payment (requester pays) configuration", {config()})}));
  groups.push_back(config_group(
      "logging", "Access log storage configuration",
      {get("Get bucket logging configuration"),
       set_body("Set bucket logging configuration", {config(), md5()})}));
  groups.push_back(
      config_group("intelligent-tiering", "Intelligent tiering configuration",
                   {get("Get intelligent tiering configuration"),
                    set_body("Set intelligent tiering configuration",
                             {config("Full intelligent tiering configuration JSON or file://path"),
                              md5()})}));
  groups.push_back(config_group(
      "transfer-acceleration", "Transfer acceleration configuration",
      {get("Get transfer acceleration status"),
       set_body("Set transfer acceleration status", {config(), md5()})}));
  groups.push_back(config_group(
      "cdn-notification", "CDN notification configuration",
      {get("Get CDN notification configuration"),
       set_body("Set CDN notification configuration",
                {config("Full CDN notification configuration JSON or file://path"),
                 md5()}),
       delete_after("Delete CDN notification configuration", force())}));
  groups.push_back(
      config_group("https-config", "HTTPS/TLS configuration",
                   {get("Get HTTPS / TLS version configuration"),
                    set_body("Set HTTPS / TLS version configuration",
                             {config()})}));
  groups.push_back(config_group(
      "pay-by-traffic", "Pay-by-traffic configuration",
      {get("Get pay-by-traffic configuration"),
       set_body("Set pay-by-traffic configuration", {config(), md5()})}));
  groups.push_back(
      config_group("max-age", "Max-age cache configuration",
                   {get("Get max-age configuration"),
                    set_body("Set max-age configuration", {config(), md5()}),
                    delete_after("Delete max-age configuration", force())}));
  groups.push_back(config_group(
      "redundancy-transition", "Data redundancy transition",
      {{"create", "Create a redundancy transition task",
        bucket_then(
            {config("Configuration (JSON or file://path)"), md5()})},
       {"delete", "Delete a redundancy transition task",
        bucket_then({task_id(false), force()})},
       {"get", "Get a redundancy transition task",
        bucket_then({task_id(true)})},
       {"list", "List redundancy transition tasks",
        bucket_then({text_option("continuation_token", "Continuation token for listing tasks")})},
       {"get-remaining-time", "Get remaining time for a redundancy transition task", bucket_then({task_id(false)})}}));
  return groups;
}

}  // namespace zib::jovzib::cli
