// The eight advanced groups. Every action takes the same generic argument
// set; which values an action needs is decided when its request is built.

#include <utility>

#include "zib/src/cli/low_level/low_level_table.hpp"

namespace zib::jovzib::cli {
namespace {

struct AdvancedActionText {
  const char* name;
  const char* help;
};

struct AdvancedGroupText {
  const char* name;
  const char* about;
  std::vector<AdvancedActionText> actions;
};

std::vector<AdvancedGroupText> advanced_texts() {
  return {
      {"data-process",
       "Data processing (image styles, workflows, audits)",
       {
           {"delete-image-style", "Delete an image style"},
           {"get-image-style", "Get an image style"},
           {"list-image-styles", "List all image styles"},
           {"list-image-style-brief-infos", "List image style brief infos"},
           {"list-image-style-contents", "List image style contents"},
           {"set-image-style", "Set an image style"},
           {"set-image-protect-rule", "Set image protect rule"},
           {"get-image-protect-rule", "Get image protect rule"},
           {"set-image-style-separator", "Set image style separator"},
           {"get-image-style-separator", "Get image style separator"},
           {"set-private-m3u8-rule", "Set private M3U8 rule"},
           {"get-private-m3u8-rule", "Get private M3U8 rule"},
           {"set-blind-watermark-rule", "Set blind watermark rule"},
           {"get-blind-watermark-rule", "Get blind watermark rule"},
           {"delete-workflow", "Delete a workflow"},
           {"get-workflow", "Get a workflow"},
           {"set-workflow", "Set a workflow"},
           {"get-workflow-execution", "Get a workflow execution"},
           {"list-workflow-executions", "List workflow executions"},
           {"delete-template", "Delete a template"},
           {"get-template", "Get a template"},
           {"set-template", "Set a template"},
           {"create-audit-job", "Create an audit job"},
           {"create-doc-job", "Create a document processing job"},
           {"create-file-job", "Create a file processing job"},
           {"create-media-job", "Create a media processing job"},
           {"get-job", "Get a job"},
           {"list-jobs", "List jobs"},
           {"delete-increment-audit", "Delete an increment audit configuration"},
           {"get-audit", "Get an audit configuration"},
           {"get-increment-audit", "Get an increment audit configuration"},
           {"list-audits", "List audit configurations"},
           {"list-increment-audits", "List increment audit configurations"},
           {"create-increment-audit", "Create an increment audit configuration"},
           {"create-audit", "Create an audit configuration"},
       }},
      {"object-set",
       "Object set management",
       {
           {"delete", "Delete an object set"},
           {"delete-lifecycle", "Delete object set lifecycle configuration"},
           {"delete-lifecycle-by-tag", "Delete object set lifecycle by tag"},
           {"delete-quota-by-tag", "Delete object set quota by tag"},
           {"get-global", "Get global object set configuration"},
           {"get", "Get an object set"},
           {"get-endpoint", "Get object set endpoint"},
           {"get-lifecycle", "Get object set lifecycle configuration"},
           {"get-lifecycle-by-tag", "Get object set lifecycle by tag"},
           {"get-quota", "Get object set quota"},
           {"get-quota-by-tag", "Get object set quota by tag"},
           {"get-storage", "Get object set storage info"},
           {"get-tagging", "Get object set tagging"},
           {"list", "List object sets"},
           {"set-global", "Set global object set configuration"},
           {"set", "Set an object set"},
           {"set-lifecycle", "Set object set lifecycle configuration"},
           {"set-lifecycle-by-tag", "Set object set lifecycle by tag"},
           {"set-quota", "Set object set quota"},
           {"set-quota-by-tag", "Set object set quota by tag"},
           {"set-tagging", "Set object set tagging"},
       }},
      {"accelerator",
       "Accelerator management",
       {
           {"delete", "Delete an accelerator"},
           {"delete-evict-job", "Delete an evict job"},
           {"delete-prefetch-job", "Delete a prefetch job"},
           {"unbind-bucket", "Unbind a bucket from an accelerator"},
           {"get", "Get accelerator details"},
           {"get-evict-job", "Get an evict job"},
           {"get-prefetch-job", "Get a prefetch job"},
           {"get-bandwidth", "Get accelerator bandwidth"},
           {"get-capacity", "Get accelerator capacity"},
           {"list", "List accelerators"},
           {"list-evict-jobs", "List evict jobs"},
           {"list-prefetch-jobs", "List prefetch jobs"},
           {"list-prefetch-records", "List prefetch records"},
           {"list-az", "List availability zones"},
           {"list-for-bucket", "List accelerators for a bucket"},
           {"list-binded-aps", "List bound access points"},
           {"list-binded-buckets", "List bound buckets"},
           {"create", "Create an accelerator"},
           {"create-evict-job", "Create an evict job"},
           {"create-prefetch-job", "Create a prefetch job"},
           {"bind-bucket", "Bind a bucket to an accelerator"},
       }},
      {"mrap",
       "Multi-region access point",
       {
           {"delete", "Delete an MRAP"},
           {"delete-mirror", "Delete MRAP mirror configuration"},
           {"delete-policy", "Delete MRAP policy"},
           {"unbind-accelerator", "Unbind accelerator from MRAP"},
           {"bind-accelerator", "Bind accelerator to MRAP"},
           {"get", "Get MRAP details"},
           {"get-mirror", "Get MRAP mirror configuration"},
           {"get-policy", "Get MRAP policy"},
           {"get-routes", "Get MRAP routes"},
           {"list-accelerators", "List accelerators for MRAP"},
           {"list-mraps-for-accelerator", "List MRAPs for an accelerator"},
           {"list", "List all MRAPs"},
           {"create-routes", "Create MRAP routes"},
           {"create", "Create an MRAP"},
           {"set-mirror", "Set MRAP mirror configuration"},
           {"set-policy", "Set MRAP policy"},
       }},
      {"ap",
       "Access point management",
       {
           {"delete", "Delete an access point"},
           {"delete-policy", "Delete access point policy"},
           {"unbind-accelerator", "Unbind accelerator from access point"},
           {"bind-accelerator", "Bind accelerator to access point"},
           {"get", "Get access point details"},
           {"get-policy", "Get access point policy"},
           {"list", "List access points"},
           {"list-accelerators", "List accelerators for access point"},
           {"create", "Create an access point"},
           {"set-policy", "Set access point policy"},
       }},
      {"cap",
       "Converged access point",
       {
           {"delete", "Delete a cross-account access point"},
           {"delete-custom-endpoint", "Delete custom endpoint for CAP"},
           {"get", "Get cross-account access point details"},
           {"get-custom-endpoint-token", "Get custom endpoint token"},
           {"list", "List cross-account access points"},
           {"create", "Create a cross-account access point"},
           {"create-custom-endpoint", "Create custom endpoint for CAP"},
           {"create-custom-endpoint-token", "Create custom endpoint token"},
           {"create-object-set", "Create object set for CAP"},
       }},
      {"dataset",
       "Intelligent retrieval / dataset management",
       {
           {"delete", "Delete a dataset"},
           {"delete-binding", "Delete a dataset binding"},
           {"get", "Get dataset details"},
           {"get-binding", "Get a dataset binding"},
           {"list-bindings", "List dataset bindings"},
           {"list", "List datasets"},
           {"list-templates", "List dataset templates"},
           {"create", "Create a dataset"},
           {"create-binding", "Create a dataset binding"},
           {"query", "Query a dataset"},
           {"update", "Update a dataset"},
       }},
      {"control",
       "Control plane operations",
       {
           {"create-url-cache", "Create URL cache purge/prefetch"},
           {"delete-url-cache", "Delete URL cache"},
           {"delete-subscribe", "Delete event subscription"},
           {"get-subscribe", "Get event subscription"},
           {"set-subscribe", "Set event subscription"},
           {"delete-batch-job", "Delete a batch job"},
           {"get-batch-job", "Get a batch job"},
           {"list-batch-jobs", "List batch jobs"},
           {"create-batch-job", "Create a batch job"},
           {"set-batch-job-priority", "Set batch job priority"},
           {"set-batch-job-status", "Set batch job status"},
           {"delete-lens", "Delete a lens configuration"},
           {"get-lens", "Get a lens configuration"},
           {"list-lens", "List lens configurations"},
           {"set-lens", "Set a lens configuration"},
           {"delete-qos-policy", "Delete QoS policy"},
           {"get-qos-policy", "Get QoS policy"},
           {"set-qos-policy", "Set QoS policy"},
           {"list-resource-tags", "List resource tags"},
           {"set-resource-tag", "Set a resource tag"},
           {"delete-resource-tag", "Delete a resource tag"},
       }},
  };
}

}  // namespace

std::vector<OptionRow> generic_args_options() {
  std::vector<OptionRow> rows = {
      text_option("name", "Resource identifier (bucket name, access point name, etc.)"),
      text_option("bucket", "Bucket name"),
      text_option("id", "Resource ID"),
      text_option("style_name", "Image style name (styleName query)"),
      text_option("job_id", "Job ID (jobID path/query)"),
      text_option("job_type", "Data processing job type (job_type query)"),
      text_option("alias", "MRAP alias"),
      text_option("accelerator", "Accelerator ID or name used in path parameters"),
      text_option("accelerator_id", "Accelerator ID used by accelerator APIs"),
      text_option("bucket_name", "Bucket name path parameter for control-plane binding APIs"),
      text_option("domain", "Custom endpoint domain"),
      text_option("az", "Availability zone"),
      text_option("region", "Region query parameter"),
      text_option("resource_trn", "Resource TRN path parameter"),
      text_option("tag_keys", "Tag keys query parameter (comma-separated or JSON array)"),
      text_option("tag", "Data-process template tag query parameter"),
      text_option("object_set_name", "Object set name encoded as query key"),
      text_option("object", "Object key path parameter"),
      text_option("config", "Configuration (JSON or file://path)"),
      text_option("content_md5", "Content-MD5 request header for JSON body"),
      // After the action word --query is this option, never the output filter.
      text_option("query",
                  "Extra query parameter, repeatable, in k=v form; the output filter is the global --query, "
                  "given before the action"),
      text_option("header", "Extra request header, repeatable, in k=v form"),
      flag_option("force", "Confirm destructive Advanced operation before execution"),
  };
  for (OptionRow& row : rows) {
    if (row.id == "query" || row.id == "header") row.kind = ValueKind::TextList;
  }
  return rows;
}

std::vector<GroupRow> advanced_group_rows() {
  std::vector<OptionRow> generic = generic_args_options();
  std::vector<GroupRow> groups;
  for (const AdvancedGroupText& text : advanced_texts()) {
    std::vector<ActionRow> actions;
    for (const AdvancedActionText& action : text.actions) {
      actions.push_back(
          ActionRow{action.name, action.help, "GenericArgs", generic});
    }
    groups.push_back(make_group(text.name, text.about, LowLevelFamily::Advanced,
                                std::move(actions)));
  }
  return groups;
}

}  // namespace zib::jovzib::cli
