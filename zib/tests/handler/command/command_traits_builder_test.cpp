/*
 * Tests how parsed arguments of high-level commands become traits: label, target, risk level,
 * confirmation text and progress settings. The object write options and the storage class rule are
 * first tested on their own, then again through the builder, which reports such refusals as its
 * own error. Results depend on the run context too, so some arguments that pass for one command
 * set are refused for the other.
 */
#include "zib/src/handler/high_level/high_level_commands.hpp"

#include <gtest/gtest.h>

#include "zib/src/handler/targets/write_options.hpp"

namespace zib::jovzib::handler {
namespace {

// The two contexts differ only in the command set, so a different result for the same arguments
// comes from that alone.
const agent::RunContext kObjectStorage{.set = agent::CommandSetKind::ObjectStorage};
const agent::RunContext kCompatibility{.set = agent::CommandSetKind::Compatibility};

using agent::RiskLevel;

// Folds a result into one string: "ok" for success, else the error text. An error without text
// gives an empty string, so comparing with "ok" still tells failure from success.
std::string error_of(const HandlerResult<HighLevelCommandTraits>& spec) {
  if (spec) return "ok";
  const auto* text = spec.error().text();
  return text ? *text : std::string();
}

TEST(WriteOptions, MetadataContentTypeAndChoices) {
  // Pairs are split at '#' and then at the first '=', so b=x=y gives b the value x=y. Blanks
  // around a key are dropped but those in a value stay: " c = 1 " gives c the value " 1 ".
  const auto ok = validate_object_write_options(" ", "IA", "private", "a=1#b=x=y# c = 1 ");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->meta, (std::map<std::string, std::string>{{"a", "1"}, {"b", "x=y"}, {"c", " 1 "}}));
  // The x-zib-meta- prefix is removed only in lower case; written in capitals it stays part of the
  // key.
  EXPECT_EQ(validate_object_write_options({}, {}, {}, "x-zib-meta-owner=me")->meta.count("owner"),
            1u);
  EXPECT_EQ(validate_object_write_options({}, {}, {}, "X-ZIB-META-k=v")->meta.count("X-ZIB-META-k"),
            1u);

  // Each row sets one option, so the message can only come from that one. Here {} means the option
  // was not given, while "" means it was given empty, which is an error. Choices are
  // case-sensitive, a trailing '#' leaves an empty last pair, and duplicates are found after the
  // prefix is removed, so owner and x-zib-meta-owner collide.
  const struct {
    std::optional<std::string> content_type, storage_class, acl, meta;
    std::string message;
  } refused[] = {
      {"", {}, {}, {},
       "invalid --content-type: header values must be non-empty and must not contain control "
       "characters"},
      {{}, "standard", {}, {},
       "invalid --storage-class 'standard': expected one of STANDARD, IA, ARCHIVE_FR, "
       "INTELLIGENT_TIERING, COLD_ARCHIVE, ARCHIVE, DEEP_COLD_ARCHIVE"},
      {{}, {}, "open", {},
       "invalid --acl 'open': expected one of private, public-read, public-read-write, "
       "authenticated-read, bucket-owner-read, bucket-owner-full-control, "
       "bucket-owner-entrusted, default"},
      {{}, {}, {}, "  ", "invalid --meta: expected key=value pairs separated by '#'"},
      {{}, {}, {}, "a=1#", "invalid --meta pair '': expected key=value"},
      {{}, {}, {}, "x-zib-meta-=v", "invalid --meta: metadata key must not be empty"},
      {{}, {}, {}, "owner=me#x-zib-meta-owner=you",
       "invalid --meta: duplicate metadata key 'owner'"},
      {{}, {}, {}, "a b=1",
       "invalid --meta key 'a b': metadata keys must be valid HTTP token characters"},
      {{}, {}, {}, "a=1\t2", "invalid --meta: metadata values must not contain control characters"},
  };
  for (const auto& c : refused) {
    const auto got = validate_object_write_options(c.content_type, c.storage_class, c.acl, c.meta);
    ASSERT_FALSE(got) << c.message;
    EXPECT_EQ(*got.error().text(), c.message);
  }
}

TEST(WriteOptions, InternalUploadsRefuseAStorageClass) {
  // The refusal needs an upload and the Compatibility set together. The cp below passes because
  // its source is already an object, and the last put passes because of its command set.
  EXPECT_FALSE(reject_internal_upload_storage_class("jov-zib put", std::nullopt, "zib://b/k", true,
                                                    agent::CommandSetKind::Compatibility));
  EXPECT_TRUE(reject_internal_upload_storage_class("jov-zib cp", "zib://a/k", "zib://b/k", true,
                                                   agent::CommandSetKind::Compatibility));
  EXPECT_TRUE(reject_internal_upload_storage_class("jov-zib put", std::nullopt, "zib://b/k", true,
                                                   agent::CommandSetKind::ObjectStorage));
}

TEST(CommandTraitsBuilder, TransferCommands) {
  cli::CpArgs cp;
  cp.source = "zib://bk/docs/report.pdf";
  cp.destination = "zib://bk/archive/";
  auto spec = build_high_level_command_traits(kObjectStorage, cp);
  ASSERT_TRUE(spec) << error_of(spec);
  EXPECT_EQ(spec->label, "jov-zib cp");
  // The destination ends in a slash, so the source's last name is appended: docs/report.pdf goes
  // to archive/report.pdf.
  EXPECT_EQ(spec->target, "zib://bk/docs/report.pdf -> zib://bk/archive/report.pdf");
  EXPECT_EQ(spec->risk_level, RiskLevel::Low);
  EXPECT_EQ(spec->execution_mode, "single");
  EXPECT_FALSE(spec->low_level_apis.empty());

  // With a local destination one write option is enough to refuse the command, since these options
  // describe a stored object.
  cp.destination = "out";
  cp.meta = "a=1";
  EXPECT_EQ(error_of(build_high_level_command_traits(kObjectStorage, cp)),
            "jov-zib cp: --content-type, --storage-class, --acl, and --meta are only valid when "
            "the destination is zib://");

  cli::MvArgs mv;
  mv.source = "zib://bk/a/";
  mv.destination = "zib://bk/c/";
  mv.recursive = true;
  spec = build_high_level_command_traits(kObjectStorage, mv);
  ASSERT_TRUE(spec) << error_of(spec);
  // A recursive move removes the whole source prefix, so it is Critical and needs force. The
  // confirmation names the source, because that is where objects disappear.
  EXPECT_EQ(spec->risk_level, RiskLevel::Critical);
  EXPECT_TRUE(spec->requires_force);
  EXPECT_EQ(spec->confirm_command, "rerun with --force --confirm zib://bk/a/ after reviewing dry-run plan");
  EXPECT_EQ(spec->destination, "zib://bk/c/");

  cli::SyncArgs sync;
  sync.source = "local";
  sync.destination = "zib://bk/d/";
  sync.storage_class = "IA";
  // The same arguments, storage class included, are accepted below under the ObjectStorage set.
  EXPECT_NE(error_of(build_high_level_command_traits(kCompatibility, sync))
                .find("QavrZIB upload does not support --storage-class"),
            std::string::npos);
  // Deleting extra objects raises sync to Critical, and here the confirmation names the
  // destination, the side that loses objects.
  sync.delete_extraneous = true;
  spec = build_high_level_command_traits(kObjectStorage, sync);
  ASSERT_TRUE(spec) << error_of(spec);
  EXPECT_EQ(spec->risk_level, RiskLevel::Critical);
  EXPECT_EQ(spec->confirm_command,
            "rerun with --force --confirm zib://bk/d/ after reviewing delete plan");
  EXPECT_TRUE(spec->checkpoint);
}

TEST(CommandTraitsBuilder, OtherCommandsAndTheirChecks) {
  cli::LsArgs ls;
  // Without a path ls covers all buckets, so the target is a phrase and not a URI.
  EXPECT_EQ(build_high_level_command_traits(kObjectStorage, ls)->target, "all buckets");
  ls.max_keys = 0;
  EXPECT_EQ(error_of(build_high_level_command_traits(kObjectStorage, ls)),
            "jov-zib ls --max-keys must be greater than 0");

  cli::RbArgs rb;
  rb.bucket = "zib://photos";
  auto spec = build_high_level_command_traits(kObjectStorage, rb);
  ASSERT_TRUE(spec) << error_of(spec);
  EXPECT_EQ(spec->risk_level, RiskLevel::Critical);

  cli::DuArgs du;
  du.path = "zib://bk/p/";
  // Progress is asked for, yet the traits for du must report it as off and set no_progress.
  du.progress = true;
  spec = build_high_level_command_traits(kObjectStorage, du);
  ASSERT_TRUE(spec) << error_of(spec);
  EXPECT_TRUE(spec->list_echo);
  EXPECT_FALSE(spec->progress);
  EXPECT_TRUE(spec->no_progress);

  cli::CatArgs cat;
  // cat reads one object, so a bucket without a key is refused.
  cat.path = "zib://bk";
  EXPECT_NE(error_of(build_high_level_command_traits(kObjectStorage, cat)), "ok");

  cli::RestoreArgs restore;
  restore.path = "zib://bk/p/";
  restore.recursive = true;
  spec = build_high_level_command_traits(kObjectStorage, restore);
  ASSERT_TRUE(spec) << error_of(spec);
  // A recursive restore ranks High, one step below the Critical of commands that delete.
  EXPECT_EQ(spec->risk_level, RiskLevel::High);
  EXPECT_EQ(spec->execution_mode, "recursive");

  cli::FindArgs find;
  find.path = "zib://bk";
  // A size that cannot be parsed is refused while the traits are built, before any listing starts.
  find.size = "nonsense";
  EXPECT_NE(error_of(build_high_level_command_traits(kObjectStorage, find)), "ok");

  // The builder accepts DoctorArgs as a type but has no traits for it, so the refusal comes at run
  // time.
  EXPECT_EQ(error_of(build_high_level_command_traits(kObjectStorage, cli::DoctorArgs{})),
            "unsupported high-level command");
}

}  // namespace
}  // namespace zib::jovzib::handler
