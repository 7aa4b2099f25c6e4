/*
 * Checks how transfer settings are settled from command options, profile values and built-in
 * defaults, in that order of precedence. Sizes and strategy names arrive as text, so parsing and
 * its error messages are covered along with the choice between sources. A bad value from the
 * source that wins is reported and not replaced by the next source. Smaller helpers follow: the
 * refusal of batch options, the splitting of comma lists and the printing of sizes.
 */
#include "handler_common/transfer_settings.hpp"

#include <gtest/gtest.h>

#include "handler_common/human_size.hpp"
#include "handler_common/size_text.hpp"

namespace zib::handler_common {
namespace {

// The error must carry a text, since it is dereferenced unchecked.
std::string message_of(const agent::CliError& error) { return *error.text(); }

TEST(SizeText, ReadsDigitsAndBinaryUnits) {
  struct Case {
    std::string text;
    std::optional<std::uint64_t> bytes;
  };
  // Units are powers of 1024 whatever their spelling: 20MB is 20 * 1048576 = 20971520.
  // `17179869184T` is 2^34 * 2^40 = 2^74, which an unchecked 64-bit product would wrap to 0, and
  // the last case is 2^64, one more than fits.
  const std::vector<Case> cases = {
      {"20MB", 20971520},         {" 20 mb ", 20971520},       {"20MiB", 20971520},
      {"20m", 20971520},          {"  20M  ", 20971520},       {"20", 20},
      {"0", 0},                   {"1k", 1024},                {"2GiB", 2147483648},
      {"16777215T", 16777215ull << 40}, {"17179869184T", std::nullopt},
      {"1.5GB", std::nullopt},    {"-1", std::nullopt},        {"+1", std::nullopt},
      {"MB", std::nullopt},       {"", std::nullopt},          {"20 XB", std::nullopt},
      {"20MBs", std::nullopt},    {"18446744073709551616", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_size_text(c.text), c.bytes) << c.text;
}

TEST(TransferSettings, DefaultsAndPrecedence) {
  auto defaults = resolve_transfer_settings({}, {});
  ASSERT_TRUE(defaults);
  EXPECT_EQ(*defaults, TransferSettings{});

  TransferSettingOptions options;
  options.batch_concurrency = 3;
  // Zero is a valid checkpoint threshold, and as a given option it must not be taken for a missing
  // one.
  options.checkpoint_threshold = "0";
  TransferProfileValues profile;
  profile.batch_concurrency = 8;
  profile.list_concurrency = 9;
  profile.progress_granularity = " BYTES ";
  profile.overwrite_strategy = "  Skip_Existing ";
  // The batch value comes from the option (3 over 8), the list value from the profile (9), and the
  // multipart value from the defaults (4). The padded, mixed-case names are trimmed and matched
  // without regard to case.
  auto settings = resolve_transfer_settings(options, profile);
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->checkpoint_threshold, 0u);
  EXPECT_EQ(settings->batch_concurrency, 3u);
  EXPECT_EQ(settings->list_concurrency, 9u);
  EXPECT_EQ(settings->multipart_concurrency, 4u);
  EXPECT_EQ(settings->progress_granularity, ProgressGranularity::Byte);
  EXPECT_EQ(settings->overwrite_strategy, OverwriteStrategy::NoClobber);
}

TEST(TransferSettings, RefusesBadValuesWithTheirMessages) {
  struct Case {
    TransferSettingOptions options;
    TransferProfileValues profile;
    std::string message;
  };
  // Each case starts from empty options and profile and sets only what its own error needs.
  std::vector<Case> cases(6);
  cases[0].options.checkpoint_threshold = "1.5GB";
  cases[0].message = "invalid checkpoint_threshold '1.5GB': expected <number>[B|KB|MB|GB|TB]";
  // An explicit 0 is refused, not passed over in favour of the profile's valid 8.
  cases[1].options.batch_concurrency = 0;
  cases[1].profile.batch_concurrency = 8;
  cases[1].message = "batch_concurrency must be a positive integer";
  cases[2].profile.multipart_concurrency = 0;
  cases[2].message = "multipart_concurrency must be a positive integer";
  cases[3].profile.overwrite_strategy = " Skip ";
  // The message quotes the name after trimming and lowering, while the size above is quoted as
  // given.
  cases[3].message = "invalid overwrite_strategy 'skip': expected force, no-clobber, or newer";
  cases[4].options.force = true;
  cases[4].options.no_clobber = true;
  cases[4].message = "--force and --no-clobber cannot be used together";
  cases[5].profile.progress_granularity = "Chunk";
  cases[5].message = "invalid progress_granularity 'chunk': expected part or byte";
  for (const Case& c : cases) {
    auto result = resolve_transfer_settings(c.options, c.profile);
    ASSERT_FALSE(result) << c.message;
    EXPECT_EQ(result.error().variant(), agent::CliErrorVariant::ValidationError);
    EXPECT_EQ(message_of(result.error()), c.message);
  }
}

TEST(TransferSettings, OverwriteStrategyRules) {
  using S = OverwriteStrategy;
  // The arguments are the explicit strategy, the force flag, the no-clobber flag and the profile
  // text. An explicit strategy beats a flag, and a flag beats the profile.
  EXPECT_EQ(*resolve_overwrite_strategy(S::Newer, true, false, std::nullopt), S::Newer);
  EXPECT_EQ(*resolve_overwrite_strategy(S::Newer, false, true, std::nullopt), S::Newer);
  EXPECT_EQ(*resolve_overwrite_strategy(std::nullopt, false, true, "force"), S::NoClobber);
  EXPECT_EQ(*resolve_overwrite_strategy(std::nullopt, true, false, "newer"), S::Force);
  EXPECT_EQ(*resolve_overwrite_strategy(std::nullopt, false, false, "If_Newer"), S::Newer);
  EXPECT_EQ(*resolve_overwrite_strategy(std::nullopt, false, false, "Overwrite"), S::Force);
}

TEST(TransferSettings, MultipartThresholdRefusesZero) {
  TransferProfileValues profile;
  profile.checkpoint_threshold = "1MB";
  // Without an option of its own, this threshold is taken from the profile's checkpoint threshold.
  EXPECT_EQ(*resolve_multipart_threshold(std::nullopt, profile), 1048576u);
  // Zero is refused here although the checkpoint threshold allows it, and the profile's 1MB does
  // not step in.
  auto zero = resolve_multipart_threshold(std::string("0"), profile);
  ASSERT_FALSE(zero);
  EXPECT_EQ(message_of(zero.error()),
            "multipart_threshold must be a positive size that fits this platform");
  auto bad = resolve_multipart_threshold(std::string("x"), profile);
  ASSERT_FALSE(bad);
  EXPECT_EQ(message_of(bad.error()),
            "invalid multipart_threshold 'x': expected <number>[B|KB|MB|GB|TB]");
}

TEST(TransferSettings, BatchOnlyOptionsAndCommaLists) {
  EXPECT_TRUE(reject_batch_only_options("jov-kelmor cp", {}));
  BatchOnlyOptions given;
  given.no_manifest = true;
  auto refused = reject_batch_only_options("jov-kelmor cp", given);
  // The message names the whole group of options, not just the one given.
  ASSERT_FALSE(refused);
  EXPECT_EQ(message_of(refused.error()),
            "jov-kelmor cp: --report-path/--report-failures-only/--manifest-path/--no-manifest/"
            "--batch-concurrency/--list-concurrency are only valid for batch mode");

  EXPECT_EQ(split_comma_list(std::string("a, ,b,")), (std::vector<std::string>{"a", "b"}));
  // A list with nothing but blanks gives no value rather than an empty vector, the same as an
  // option that was not given.
  EXPECT_EQ(split_comma_list(std::string(" , ,, ")), std::nullopt);
  EXPECT_EQ(split_comma_list(std::string("   ")), std::nullopt);
  EXPECT_EQ(split_comma_list(std::nullopt), std::nullopt);
}

TEST(HumanSize, PicksTheUnitBeforeRounding) {
  EXPECT_EQ(human_size(512, SizeUnitCeiling::PiB), "512 B");
  EXPECT_EQ(human_size(1023, SizeUnitCeiling::PiB), "1023 B");
  EXPECT_EQ(human_size(1024, SizeUnitCeiling::PiB), "1.00 KiB");
  EXPECT_EQ(human_size(1536, SizeUnitCeiling::PiB), "1.50 KiB");
  // One byte short of a MiB stays in KiB: 1048575 / 1024 is 1023.999, which rounds to 1024.00
  // after the unit is chosen.
  EXPECT_EQ(human_size(1048575, SizeUnitCeiling::PiB), "1024.00 KiB");
  // The ceiling caps the unit, so 5 PiB is printed as 5 * 1024 TiB.
  EXPECT_EQ(human_size(5ull << 50, SizeUnitCeiling::TiB), "5120.00 TiB");
  EXPECT_EQ(human_size(5ull << 50, SizeUnitCeiling::PiB), "5.00 PiB");
}

}  // namespace
}  // namespace zib::handler_common
