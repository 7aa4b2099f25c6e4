/*
 * Covers the small functions that the sign-in code builds on: form encoding, digests, time
 * parsing, environment lookup, URL checks, UUIDs and the retry rule. The tests are independent of
 * each other and mostly compare literal input with exact output, since a single differing byte
 * would change a request body or a cache file name.
 */
#include "horvanteel_auth/helpers.hpp"

#include <gtest/gtest.h>

#include "horvanteel_auth/exchange.hpp"
#include "platform/env/environment.hpp"

namespace horvanteel::auth {
namespace {

using namespace std::chrono_literals;

TEST(Encoding, ComponentsFormsAndTheStandardSerializer) {
  // The flag decides only how a space is written: %20 when false, a plus sign when true.
  EXPECT_EQ(encode_form({{"k", "a b/c~"}}, false), "k=a%20b%2Fc~");
  EXPECT_EQ(encode_form({{"k", "a b/c~"}}, true), "k=a+b%2Fc~");
  // The accented letter is two bytes in UTF-8, and each is escaped separately. The star is escaped
  // here, whereas encode_www_form below keeps it and escapes the tilde instead.
  EXPECT_EQ(encode_form({{"\xC3\xA9", "*"}}, false), "%C3%A9=%2A");
  // Pairs come out sorted by key, so Action precedes Version although it was given second.
  EXPECT_EQ(encode_form({{"Version", "2018-01-01"}, {"Action", "AssumeRole"}}, true),
            "Action=AssumeRole&Version=2018-01-01");
  EXPECT_EQ(encode_form({}, true), "");
  EXPECT_EQ(encode_www_form({{"role_name", "a b/c"}, {"x", "*~"}}), "role_name=a+b%2Fc&x=*%7E");
}

TEST(Digests, Sha1InLowerCaseHex) {
  EXPECT_EQ(sha1_hex("work"), "e274eeff768c6396088ec6eb091f4bf4d47ab1e0");
  EXPECT_EQ(sha1_hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(Expiration, ParsesTrimmedRfc3339AndRefusesTheRest) {
  auto plain = parse_expires_at(" 2030-01-02T03:04:05Z ");
  ASSERT_TRUE(plain);
  EXPECT_EQ(format_rfc3339_seconds(*plain), "2030-01-02T03:04:05Z");
  // A space may stand in for the T. Taking the eight-hour offset from 03:04:05 gives 19:04:05 UTC
  // on the day before.
  auto offset = parse_expires_at("2030-01-02 03:04:05+08:00");
  ASSERT_TRUE(offset);
  EXPECT_EQ(format_rfc3339_seconds(*offset), "2030-01-01T19:04:05Z");

  auto date_only = parse_expires_at("2030-01-02");
  ASSERT_FALSE(date_only);
  EXPECT_EQ(date_only.error().code, "CliTokenExpirationParse");
  EXPECT_EQ(date_only.error().message, "expires_at is invalid: 2030-01-02");
  auto blank = parse_expires_at("   ");
  ASSERT_FALSE(blank);
  EXPECT_EQ(blank.error().message, "expires_at is empty");
}

TEST(Expiration, UnixTimestampUnitFollowsItsSize) {
  const auto seconds = unix_time_from_number(1'700'000'000);
  ASSERT_TRUE(seconds);
  // The same instant in milliseconds, microseconds and nanoseconds; the size of the number alone
  // selects the unit.
  for (const std::int64_t same : {1'700'000'000'000LL, 1'700'000'000'000'000LL, 1'700'000'000'000'000'000LL}) {
    auto converted = unix_time_from_number(same);
    ASSERT_TRUE(converted);
    EXPECT_EQ(*converted, *seconds) << same;
  }
  // The smallest number read as milliseconds: it equals 1,000,000,000 s, which falls in 2001. One
  // less is read as seconds and lands far in the future.
  auto millis = unix_time_from_number(1'000'000'000'000);
  ASSERT_TRUE(millis);
  EXPECT_EQ(format_rfc3339_seconds(*millis), "2001-09-09T01:46:40Z");
  // Read as seconds: far in the future, yet representable and comparable.
  auto far = unix_time_from_number(999'999'999'999);
  ASSERT_TRUE(far);
  EXPECT_GT(*far, *millis);
  auto too_far = unix_time_from_number(999'999'999'999'999);  // microseconds: fine
  EXPECT_TRUE(too_far);
}

TEST(Environment, NonEmptyValuesAreKeptUntrimmed) {
  auto blank = zib::platform::env::EnvGuard::set("HORVANTEEL_TEST_VALUE", " ");
  EXPECT_EQ(env_nonempty("HORVANTEEL_TEST_VALUE"), " ");
  auto empty = zib::platform::env::EnvGuard::set("HORVANTEEL_TEST_EMPTY", "");
  EXPECT_EQ(env_nonempty("HORVANTEEL_TEST_EMPTY"), std::nullopt);
}

TEST(Urls, LoopbackHostsAndSchemes) {
  for (const char* url : {"http://127.0.0.1:8080/x", "http://localhost", "http://[::1]:9/", "http://127.9.8.7",
                          "http://user@127.0.0.1:1"}) {
    EXPECT_TRUE(url_host_is_loopback(url)) << url;
  }
  // These carry a loopback name in the wrong place: as the start of a longer host name, in the
  // path, or before the @, where it is only a user name.
  for (const char* url : {"http://10.0.0.1", "http://127.0.0.1.example.com", "http://example.com/127.0.0.1",
                          "http://localhost.evil", "http://127.0.0.1@evil.com"}) {
    EXPECT_FALSE(url_host_is_loopback(url)) << url;
  }
  EXPECT_EQ(url_scheme("HTTPS://x"), "https");
  EXPECT_EQ(url_scheme("not a url"), "");
}

TEST(Uuid, VersionFourInHyphenatedLowerCase) {
  const std::string id = new_uuid_v4();
  // 32 hex digits and 4 hyphens make 36 characters. Index 14 opens the third group, where the
  // version digit stands.
  ASSERT_EQ(id.size(), 36u);
  EXPECT_EQ(id[8], '-');
  EXPECT_EQ(id[14], '4');
  EXPECT_NE(id, new_uuid_v4());
}

// Transport failures are tried again, except a time-out and a refused
// certificate, which the next attempt would meet the same way.
TEST(RetryRule, TransportFailuresButTimeOutsAndRefusedCertificates) {
  using zib::platform::HttpErrorKind;
  const auto transport = [](HttpErrorKind kind) {
    // Only the transport error is set, so the verdict depends on its kind and not on a status.
    HttpFailure failure;
    failure.transport = zib::platform::HttpError{kind, std::nullopt, "x"};
    return failure;
  };
  EXPECT_TRUE(oauth_retryable(transport(HttpErrorKind::Connect)));
  EXPECT_TRUE(oauth_retryable(transport(HttpErrorKind::Interrupted)));
  EXPECT_FALSE(oauth_retryable(transport(HttpErrorKind::Timeout)));
  EXPECT_FALSE(oauth_retryable(transport(HttpErrorKind::Certificate)));
  HttpFailure busy;
  busy.status = 503;
  EXPECT_TRUE(oauth_retryable(busy));
}

}  // namespace
}  // namespace horvanteel::auth
