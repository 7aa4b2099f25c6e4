// The `object` group and its 32 actions, in help order.

#include <utility>

#include "zib/src/cli/low_level/low_level_table.hpp"
#include "zib/src/cli/low_level/object_options.hpp"

namespace zib::jovzib::cli {
namespace {

constexpr const char* kUriHelp = "Object path (zib://bucket/key or --bucket + --key)";
constexpr const char* kUriHelpZh = "对象路径（zib://bucket/key 或 --bucket + --key）";

}  // namespace

std::vector<OptionRow> object_target_options() {
  return {positional_option("uri", "URI", kUriHelp, kUriHelpZh),
          text_option("bucket", "Bucket name", "Bucket 名称"),
          text_option("key", "Object key", "对象 key")};
}

std::vector<OptionRow> acl_grant_options() {
  return {
      text_option("acl", "ACL value", "ACL 值"),
      text_option("grant_full_control", "Grant full control", "授予完全控制权限"),
      text_option("grant_read", "Grant read permission", "授予读取权限"),
      text_option("grant_read_non_list", "Grant read without list permission",
                  "授予无列举能力的读取权限"),
      text_option("grant_read_acp", "Grant read ACP permission", "授予读取 ACP 权限"),
      text_option("grant_write", "Grant write permission", "授予写入权限"),
      text_option("grant_write_acp", "Grant write ACP permission", "授予写入 ACP 权限"),
  };
}

GroupRow object_group_row() {
  GroupRow group;
  group.name = "object";
  group.about = "Object core APIs";
  group.about_zh = "对象核心 API";
  group.record = "ObjectCommand";
  group.family = LowLevelFamily::Object;
  return group;
}

}  // namespace zib::jovzib::cli
