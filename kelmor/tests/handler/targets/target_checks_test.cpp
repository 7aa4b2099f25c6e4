/*
 * Checks the rules that commands apply to their targets and options before doing any work. Each
 * test builds an argument struct, passes it to a validator and compares either the accepted value
 * or the exact error text. Several tests change one struct step by step, so a field set early
 * still counts in later checks until it is reset, and the order of the statements matters. Where
 * the expected text comes from an error factory, message_of reads it there instead of repeating
 * the wording.
 */
#include "kelmor/src/handler/targets/target_checks.hpp"

#include <gtest/gtest.h>

#include "kelmor/tests/handler/testing/test_messages.hpp"

namespace zib::kelmor::handler {
namespace {

using testing::failure_of;
using testing::message_of;

// The defaults describe the mildest request, non-recursive and bottom-up, so each call spells out
// only what its case is about. A path of nullopt leaves the target unset.
cli::RmArgs rm_of(std::optional<std::string> path, bool recursive = false,
                  cli::RecursiveDeleteMode mode = cli::RecursiveDeleteMode::BottomUp) {
  cli::RmArgs args;
  args.target.path = std::move(path);
  args.recursive = recursive;
  args.recursive_delete_mode = mode;
  return args;
}

TEST(RmAndDelTargets, Table) {
  const std::string use_del =
      "jov-kelmor rm requires a file or folder target; use jov-kelmor del for instances";
  // No target at all and a bare instance get the same advice, since neither names anything rm can
  // remove.
  EXPECT_EQ(failure_of(validate_rm_target(rm_of(std::nullopt))), use_del);
  EXPECT_EQ(failure_of(validate_rm_target(rm_of("kelmor://i"))), use_del);
  EXPECT_EQ(failure_of(validate_rm_target(rm_of("kelmor://i/s"))),
            "jov-kelmor rm requires a file or folder target; add --recursive to clear a space or "
            "use jov-kelmor del to delete the space");
  // With --recursive a space root is accepted, as a path target with an empty path and not as a
  // SpaceTarget; validate_del_target below returns the latter for the same URI.
  EXPECT_EQ(*validate_rm_target(rm_of("kelmor://i/s", true)),
            (NamespaceTarget{PathTarget{KelmorUri{"i", "s", ""}}}));
  // Direct mode is refused on a space root even with --recursive, which is why the mode is checked
  // apart from the flag.
  EXPECT_EQ(failure_of(validate_rm_target(rm_of("kelmor://i/s", true, cli::RecursiveDeleteMode::Direct))),
            "jov-kelmor rm --recursive-delete-mode direct cannot target a space root; use "
            "bottom-up to clear space contents or jov-kelmor del to delete the space");
  EXPECT_TRUE(validate_rm_target(rm_of("kelmor://i/s/f.txt")));

  // The target is a folder, so the mode itself is acceptable here and only the filter causes the
  // failure.
  cli::RmArgs filtered = rm_of("kelmor://i/s/d/", true, cli::RecursiveDeleteMode::Direct);
  filtered.include = "*.log";
  EXPECT_EQ(failure_of(validate_direct_delete_filters(filtered)),
            "jov-kelmor rm --recursive-delete-mode direct does not support --include/--exclude");

  cli::DeleteArgs del;
  EXPECT_EQ(failure_of(validate_del_target(del)), "jov-kelmor del requires an instance or space target");
  // del is the counterpart of rm: it refuses anything below a space and points back to rm.
  del.target.path = "kelmor://i/s/f";
  EXPECT_EQ(failure_of(validate_del_target(del)),
            "jov-kelmor del only removes instances or spaces; use jov-kelmor rm for files or "
            "folders");
  del.target.path = "kelmor://i/s";
  EXPECT_EQ(*validate_del_target(del), (NamespaceTarget{SpaceTarget{"i", "s"}}));
}

TEST(CrtTarget, Table) {
  cli::CreateArgs args;
  EXPECT_EQ(failure_of(validate_crt_target(args)),
            "jov-kelmor crt requires kelmor://instance-name, kelmor://instance-id/space-name, or "
            "--instance");
  args.target.path = "kelmor://i/s/f";
  EXPECT_EQ(failure_of(validate_crt_target(args)),
            "jov-kelmor crt only creates instances or spaces; use jov-kelmor mkdir for folders");
  // The trailing slash adds no space name, so this still asks for a new instance.
  args.target.path = "kelmor://i/";
  EXPECT_EQ(*validate_crt_target(args), CrtTarget{NewInstance{"i"}});
  // The path from above still names an instance, and the index flag needs a space.
  args.index_enabled = true;
  EXPECT_EQ(failure_of(validate_crt_target(args)), "--index-enabled is only valid when creating a space");
  // Resetting the struct drops both the path and the index flag, so the checks below depend on the
  // separate flags alone.
  args = {};
  // Blanks count as empty. Adding a space name next changes the message to cover both names, and
  // removing the instance altogether is reported as missing, not empty.
  args.target.instance = "   ";
  EXPECT_EQ(failure_of(validate_crt_target(args)), "jov-kelmor crt requires a non-empty instance name");
  args.target.space = "s";
  EXPECT_EQ(failure_of(validate_crt_target(args)),
            "jov-kelmor crt requires non-empty instance and space names");
  args.target.instance.reset();
  EXPECT_EQ(failure_of(validate_crt_target(args)),
            "missing --instance: required when --space is provided");
}

TEST(CreateOptions, ServiceTypeAndOwner) {
  cli::CreateArgs args;
  EXPECT_EQ(resolve_instance_create_options("i", args, true)->service_type, "paas");
  EXPECT_EQ(resolve_instance_create_options("i", args, false)->service_type, "quillet");
  EXPECT_EQ(resolve_instance_create_options("i", args, false)->description, "");
  // Instances have no owner options, so setting one fails even without an owner id.
  args.owner_type = cli::OwnerType::User;
  EXPECT_EQ(failure_of(resolve_instance_create_options("i", args, false)),
            "--owner-type and --owner-id are valid only when creating a Space");

  cli::CreateArgs space;
  // In OAuth mode an unset owner defaults to the signed-in user, and the id is trimmed: " u-1 "
  // becomes "u-1".
  auto oauth_user = validate_space_create_options("i", "s", space, true, std::string(" u-1 "));
  ASSERT_TRUE(oauth_user);
  EXPECT_EQ(oauth_user->owner_type, "user");
  EXPECT_EQ(oauth_user->owner_id, "u-1");
  EXPECT_EQ(failure_of(validate_space_create_options("i", "s", space, true, std::nullopt)),
            message_of(oauth_user_id_required_error()));
  // Outside OAuth mode no user id is needed and both owner fields stay unset.
  auto aksk = validate_space_create_options("i", "s", space, false, std::nullopt);
  ASSERT_TRUE(aksk);
  EXPECT_EQ(aksk->owner_type, std::nullopt);
  EXPECT_EQ(aksk->owner_id, std::nullopt);
  // A group owner has no default id, unlike a user, so the id must be given. A blank id is
  // reported as empty and a padded one is trimmed.
  space.owner_type = cli::OwnerType::Group;
  EXPECT_EQ(failure_of(validate_space_create_options("i", "s", space, true, std::nullopt)),
            "--owner-id is required when creating a Space with --owner-type group in OAuth mode");
  space.owner_id = "  ";
  EXPECT_EQ(failure_of(validate_space_create_options("i", "s", space, true, std::nullopt)),
            "--owner-id must not be empty");
  space.owner_id = "  g-1 ";
  EXPECT_EQ(validate_space_create_options("i", "s", space, true, std::nullopt)->owner_id, "g-1");

  cli::CreateArgs precheck;
  precheck.target.path = "kelmor://i/s";
  // For a space the precheck's value follows the OAuth flag. The true case matches the resolve
  // call below that fails without a user id.
  EXPECT_TRUE(*precheck_create_request(precheck, true));
  EXPECT_FALSE(*precheck_create_request(precheck, false));
  EXPECT_EQ(failure_of(resolve_create_request(precheck, true, std::nullopt)),
            message_of(oauth_user_id_required_error()));
  EXPECT_TRUE(resolve_create_request(precheck, true, std::string("u")));
}

TEST(LsChecks, ModesAndRootBinding) {
  cli::LsArgs args;
  args.target.path = "kelmor://i";
  // Under a bare instance, OAuth mode turns the listing from all spaces to the caller's own, and
  // an owner type of group narrows it to group spaces.
  EXPECT_EQ(*resolve_ls_target(false, args), LsListingMode::Spaces);
  EXPECT_EQ(*resolve_ls_target(true, args), LsListingMode::MySpaces);
  args.owner_type = cli::OwnerType::Group;
  EXPECT_EQ(*resolve_ls_target(true, args), LsListingMode::MyGroupSpaces);
  EXPECT_EQ(failure_of(resolve_ls_target(false, args)), "--owner-type is supported only in OAuth mode");
  // The owner type is still set, and below a space it no longer applies, even in OAuth mode.
  args.target.path = "kelmor://i/s";
  EXPECT_EQ(failure_of(resolve_ls_target(true, args)),
            "--owner-type is valid only when listing Spaces under one Instance");
  args.owner_type.reset();
  args.target.path.reset();
  // With no target the listing mode is Entries, not an error.
  EXPECT_EQ(*resolve_ls_target(true, args), LsListingMode::Entries);

  EXPECT_EQ(failure_of(validate_ls_max_keys(0)), "jov-kelmor ls --max-keys must be greater than 0");
  EXPECT_EQ(failure_of(validate_ls_max_keys(-5)), "jov-kelmor ls --max-keys must be greater than 0");
  EXPECT_TRUE(validate_ls_max_keys(1));

  EXPECT_EQ(*check_oauth_root_ls(NotOAuth{}, std::nullopt), std::nullopt);
  // An empty marker counts as none, so the bound instance is returned; a real marker is refused.
  EXPECT_EQ(*check_oauth_root_ls(BoundInstance{"inst"}, std::string()), "inst");
  EXPECT_EQ(failure_of(check_oauth_root_ls(BoundInstance{"inst"}, std::string("m"))),
            "OAuth root ls does not support --marker");
  auto unbound = check_oauth_root_ls(UnboundOAuth{}, std::nullopt);
  ASSERT_FALSE(unbound);
  // The error kind is compared instead of the text, so this check does not depend on the wording.
  EXPECT_EQ(unbound.error().variant(), agent::CliErrorVariant::ConfigMissing);
}

TEST(SmallChecks, TopKMoveIncludeParentMkdirAndRange) {
  // The limit is inclusive: 1000 passes and 1001 fails.
  EXPECT_TRUE(validate_du_top_k(1000));
  EXPECT_EQ(failure_of(validate_du_top_k(1001)), "du --top-k must be less than or equal to 1000");
  // All trailing slashes go, and a path made only of slashes leaves nothing, which would mean the
  // whole space.
  EXPECT_EQ(*validate_mv_recursive_source(KelmorUri{"i", "s", "a/b//"}), "a/b");
  EXPECT_EQ(failure_of(validate_mv_recursive_source(KelmorUri{"i", "s", "//"})),
            "jov-kelmor mv --recursive requires a source directory path, not a space root");
  EXPECT_EQ(failure_of(require_recursive_for_directory("kelmor://i/s/d", true, false)),
            "jov-kelmor mv directory source requires --recursive: kelmor://i/s/d");
  EXPECT_TRUE(require_recursive_for_directory("kelmor://i/s/d", true, true));

  const std::string no_segment =
      "--include-parent requires a source directory or prefix with a final path segment";
  EXPECT_EQ(*include_parent_name("kelmor://i/s/photos/2024/", true), "2024");
  EXPECT_EQ(failure_of(include_parent_name("kelmor://i/s", true)), no_segment);
  EXPECT_EQ(*include_parent_name("data/photos/", true), "photos");
  // A final "." is skipped and the name before it is used, while "..", "/" and a lone "." leave no
  // usable name.
  EXPECT_EQ(*include_parent_name("data/photos/.", true), "photos");
  EXPECT_EQ(failure_of(include_parent_name("data/..", true)), no_segment);
  EXPECT_EQ(failure_of(include_parent_name("/", true)), no_segment);
  EXPECT_EQ(failure_of(include_parent_name(".", true)), no_segment);
  // Without the option the source is not examined, so any text passes and gives no name.
  EXPECT_EQ(*include_parent_name("anything", false), std::nullopt);
  // The parent's name is added below the destination folder, and the result has no trailing slash
  // in either case.
  EXPECT_EQ(*resolve_mv_destination_prefix("kelmor://i/s/photos/", KelmorUri{"i", "t", "dst/"}, true),
            "dst/photos");
  EXPECT_EQ(*resolve_mv_destination_prefix("kelmor://i/s/photos/", KelmorUri{"i", "t", "dst/"}, false),
            "dst");

  // Parents come before children and doubled slashes collapse. Text with no segments is returned
  // as the single entry, and without the parent option only the full path is listed.
  EXPECT_EQ(mkdir_path_chain("a//b/", true), (std::vector<std::string>{"a", "a/b"}));
  EXPECT_EQ(mkdir_path_chain("///", true), (std::vector<std::string>{"///"}));
  EXPECT_EQ(mkdir_path_chain("a/b", false), (std::vector<std::string>{"a/b"}));
  EXPECT_EQ(*normalize_byte_range(" 0-1023 "), "bytes=0-1023");
  // An existing unit is kept, not doubled, after the blanks are trimmed. The next form, "-500", is
  // a suffix range meaning the last 500 bytes.
  EXPECT_EQ(*normalize_byte_range(" bytes=5- "), "bytes=5-");
  EXPECT_EQ(*normalize_byte_range("-500"), "bytes=-500");
}

}  // namespace
}  // namespace zib::kelmor::handler
