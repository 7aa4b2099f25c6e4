// The eight advanced groups' parser rows, built from their one table. Every
// action takes the same generic argument set; which values an action needs
// is decided when its request is built.

#include <utility>

#include "zib/src/cli/low_level/advanced_tables.hpp"
#include "zib/src/cli/low_level/low_level_table.hpp"

namespace zib::jovzib::cli {
namespace {

// Copies the shared option list into the row and turns the table's string views into owned
// strings, so the row does not depend on the table afterwards. "GenericArgs" is the record name
// for all these actions, so a handler can't tell them apart by it.
ActionRow advanced_action_row(const advanced::AdvancedAction& entry, const std::vector<OptionRow>& generic) {
  ActionRow row{std::string(entry.texts.name), std::string(entry.texts.help), "GenericArgs", generic};
  // The method travels as its text, for example "DELETE". Risk and the delete mark are taken from
  // the table entry unchanged, so they are edited there and not here.
  row.request = ActionRequest{std::string(entry.api), std::string(advanced::method_name(entry.method)), entry.risk,
                              entry.deletes_data};
  return row;
}

}  // namespace

// The ids are the keys by which ActionArgs is asked for values. Renaming one here without its
// readers makes value_of abort the program, and so does changing a row's kind.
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
  // These two rows are built as single texts like their neighbours and switched here. As TextList
  // they are read with get_many, so `--header a=1 --header b=2` keeps both values in order, and
  // giving none is no error.
  for (OptionRow& row : rows) {
    if (row.id == "query" || row.id == "header") row.kind = ValueKind::TextList;
  }
  return rows;
}

std::vector<GroupRow> advanced_group_rows() {
  // Built once and copied into each action, so all the groups offer the same options.
  const std::vector<OptionRow> generic = generic_args_options();
  std::vector<GroupRow> groups;
  for (const advanced::AdvancedGroup& group : advanced::advanced_groups()) {
    std::vector<ActionRow> actions;
    // Keeps the table's order of actions; the order of the describe document is a separate list,
    // used by listed_actions.
    for (const advanced::AdvancedAction& entry : group.actions) actions.push_back(advanced_action_row(entry, generic));
    // `actions` is moved from here, which is fine because each turn of the loop declares a new
    // one.
    GroupRow row = make_group(std::string(group.name), std::string(group.about), LowLevelFamily::Advanced,
                              std::move(actions));
    // make_group is not given the listing text, so it must be set before the row is moved into the
    // result.
    row.listing = std::string(group.listing);
    groups.push_back(std::move(row));
  }
  return groups;
}

}  // namespace zib::jovzib::cli
