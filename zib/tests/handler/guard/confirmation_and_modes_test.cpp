/*
 * Checks which confirmation a high-level command must have before it runs, and which listing and
 * recursive-delete mode a run ends up with. The confirmation tests build command traits with one
 * helper, change the fields a case depends on, and compare the resource, refusal text or confirm
 * value that comes back. The mode tests vary the run context, the kind of bucket and the option.
 * Guard calls use string streams as the console, so no real terminal is needed.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "platform/env/environment.hpp"
#include "agent/command_set_kind.hpp"
#include "zib/src/handler/guard/critical_confirmation.hpp"
#include "zib/src/handler/listing/listing_modes.hpp"
#include "zib/tests/handler/testing/handler_test_helpers.hpp"

namespace zib::jovzib::handler {
namespace {

using test_helpers::text_of;

using cli::RecursiveListMode;
using cli::ZibRecursiveDeleteMode;
using platform::env::EnvGuard;
using std::nullopt;

// Starts at critical risk with force required, the strictest combination. A test of a milder
// command has to lower both fields itself, and source, destination and force stay at their
// defaults until a test sets them.
HighLevelCommandTraits plan(std::string_view label, std::string target) {
  HighLevelCommandTraits spec;
  spec.label = label;
  spec.target = std::move(target);
  spec.risk_level = agent::RiskLevel::Critical;
  spec.requires_force = true;
  return spec;
}

TEST(CriticalConfirmation, ResourcesAndDecisions) {
  auto rb = plan("jov-zib rb", "zib://photos");
  // With neither source nor destination set, the critical resource is the target itself.
  EXPECT_EQ(critical_resource(rb), "zib://photos");
  auto sync = plan("jov-zib sync", "src -> zib://b/dst/");
  sync.destination = "zib://b/dst/";
  // The target of a two-sided command is display text with an arrow, which is no usable address.
  // The destination is named for sync and the source for mv.
  EXPECT_EQ(critical_resource(sync), "zib://b/dst/");
  auto mv = plan("jov-zib mv", "zib://b/a/ -> out");
  mv.source = "zib://b/a/";
  EXPECT_EQ(critical_resource(mv), "zib://b/a/");
  EXPECT_EQ(critical_resource(plan("jov-zib rm", "zib://b/k")), "zib://b/k");

  // The object-storage set runs: the messages name its commands.
  agent::GlobalArgs args;
  args.run.set = agent::CommandSetKind::ObjectStorage;
  // The lambda holds args by reference, so each later change to args.yes or args.confirm applies
  // to the next call. The input stream is empty, so no case here can pass by an answer typed at a
  // prompt.
  const auto guarded = [&args](const HighLevelCommandTraits& spec, bool terminal) {
    std::istringstream in;
    std::ostringstream out;
    handler_common::ConfirmConsole console{&in, &out, terminal, terminal};
    return text_of(guard_high_level_command(args, spec, console));
  };
  args.yes = true;
  // On a terminal, yes stands in for the force that sync lacks.
  EXPECT_EQ(guarded(sync, true), "ok");
  args.yes = false;
  // The missing force is reported first; the message does not yet speak of --confirm.
  EXPECT_EQ(guarded(sync, false),
            "command 'jov-zib sync' (risk=Critical) destructive command requires --force before execution; "
            "rerun with --force after reviewing impact");
  // Force gets rb past that first refusal, and the critical confirmation becomes the next demand.
  // The change stays on rb for the calls below.
  rb.force = true;
  EXPECT_EQ(guarded(rb, false),
            "critical delete command 'jov-zib rb' targeting 'zib://photos' requires --confirm "
            "zib://photos in non-interactive execution");
  args.confirm = "zib://photos";
  EXPECT_EQ(guarded(rb, false), "ok");
  args.confirm = "photos";
  EXPECT_EQ(guarded(rb, false),
            "--confirm 'photos' does not match the critical resource 'zib://photos' for jov-zib rb");
  // An invocation below high risk is not guarded.
  auto copy = plan("jov-zib cp", "a -> zib://b/a");
  copy.risk_level = agent::RiskLevel::Medium;
  copy.requires_force = false;
  EXPECT_EQ(guarded(copy, false), "ok");
}

TEST(CriticalConfirmation, TraversalTargets) {
  auto cp = plan("jov-zib cp", "zib://a/k -> zib://b/k");
  cp.risk_level = agent::RiskLevel::Medium;
  // The star takes the optional out of the result; nullopt means that no traversal confirmation is
  // asked.
  EXPECT_EQ(*command_traversal_target(cp, "zib://a/k", "zib://b/k"), nullopt);
  EXPECT_EQ(*command_traversal_target(cp, "../x", "zib://b/k"), "../x");
  // The same climbing path asks for nothing extra here: for a critical rm it is already the
  // critical resource.
  EXPECT_EQ(*command_traversal_target(plan("jov-zib rm", "../x"), "../x", ""), nullopt);

  // A batch asks for the value the entry asked for.
  EXPECT_EQ(batch_traversal_confirm_target("../src", "zib://b/p/", false, "zib://b/p/"), "../src");
  EXPECT_EQ(batch_traversal_confirm_target("src", "../out", false, "../out"), "../out");
  EXPECT_EQ(batch_traversal_confirm_target("src", "zib://b/p/", false, "zib://b/p/"), "zib://b/p/");
  // With the third argument true, the climbing source is passed over and the fourth argument is
  // the answer.
  EXPECT_EQ(batch_traversal_confirm_target("../src", "out", true, "out"), "out");
  agent::GlobalArgs confirmed;
  confirmed.confirm = "../src";
  // A confirm that matches the batch's climbing source is exchanged for the destination. With the
  // last argument true it stays as given, and a value that matches nothing is passed on unchanged,
  // so a wrong confirm does not turn into a right one.
  EXPECT_EQ(local_batch_confirmation(confirmed, "../src", "out", false).confirm, "out");
  EXPECT_EQ(local_batch_confirmation(confirmed, "../src", "out", true).confirm, "../src");
  confirmed.confirm = "elsewhere";
  EXPECT_EQ(local_batch_confirmation(confirmed, "../src", "out", false).confirm, "elsewhere");

  auto mv = plan("jov-zib mv", "zib://b/a/ -> ../out");
  mv.source = "zib://b/a/";
  // The destination climbs, yet the value asked for is the critical source, so one confirm serves
  // both checks.
  EXPECT_EQ(*command_traversal_target(mv, "zib://b/a/", "../out"), "zib://b/a/");

  agent::GlobalArgs args;
  std::istringstream in;
  std::ostringstream out;
  handler_common::ConfirmConsole terminal{&in, &out, true, true};
  EXPECT_EQ(text_of(confirm_command_traversal_target(args, mv, "zib://b/a/", terminal)), "ok");
  // Passing the traversal check does not replace the destructive confirmation, and the notice says
  // so.
  EXPECT_NE(out.str().find("destructive confirmation is still required"), std::string::npos);
}

TEST(ListingModes, ListingFollowsSurfaceBucketAndOption) {
  const agent::RunContext public_surface{.set = agent::CommandSetKind::ObjectStorage};
  // The second argument tells whether the bucket is hierarchical. Without an option a flat bucket
  // lists flat, and an explicit mode overrides the bucket either way.
  EXPECT_FALSE(hierarchical_listing_mode(public_surface, false, nullopt));
  EXPECT_TRUE(hierarchical_listing_mode(public_surface, false, RecursiveListMode::Hierarchical));
  EXPECT_TRUE(hierarchical_listing_mode(public_surface, true, RecursiveListMode::Auto));
  EXPECT_FALSE(hierarchical_listing_mode(public_surface, true, RecursiveListMode::Flat));
  const agent::RunContext forced{.set = agent::CommandSetKind::ObjectStorage, .force_hierarchical_listing = true};
  // The context's force flag outranks even an explicit Flat.
  EXPECT_TRUE(hierarchical_listing_mode(forced, false, RecursiveListMode::Flat));
  // A context made without a set counts as the compatibility set, which
  // always lists level by level.
  EXPECT_TRUE(hierarchical_listing_mode(agent::RunContext{}, false, RecursiveListMode::Flat));
}

TEST(ListingModes, RecursiveDeleteModes) {
  const agent::RunContext run{.set = agent::CommandSetKind::ObjectStorage};
  EXPECT_EQ(*resolve_recursive_delete_mode(run, true, nullopt), ZibRecursiveDeleteMode::BottomUp);
  EXPECT_EQ(*resolve_recursive_delete_mode(run, true, ZibRecursiveDeleteMode::Direct),
            ZibRecursiveDeleteMode::Direct);
  // A flat bucket has no delete mode to choose, so nullopt is a success and not a refusal.
  EXPECT_EQ(*resolve_recursive_delete_mode(run, false, nullopt), nullopt);
  const auto flat = resolve_recursive_delete_mode(run, false, ZibRecursiveDeleteMode::Direct);
  ASSERT_FALSE(flat);
  EXPECT_EQ(*flat.error().text(),
            "jov-zib rm --recursive-delete-mode direct is only supported for HNS buckets");

  const agent::RunContext planned{.set = agent::CommandSetKind::ObjectStorage, .force_fns_delete = true};
  // Planned deletes drop the bottom-up default even on a hierarchical bucket, while an explicit
  // mode is refused instead of silently ignored.
  EXPECT_EQ(*resolve_recursive_delete_mode(planned, true, nullopt), nullopt);
  const auto refused = resolve_recursive_delete_mode(planned, true, ZibRecursiveDeleteMode::BottomUp);
  ASSERT_FALSE(refused);
  EXPECT_EQ(*refused.error().text(),
            "zib-cli recursive delete uses FNS-style planned object deletes; "
            "--recursive-delete-mode bottom-up is not supported");
}

}  // namespace
}  // namespace zib::jovzib::handler
