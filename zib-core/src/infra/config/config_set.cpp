/*
 * Turns a key path and a text value into a typed assignment on one field of the configuration.
 * Tables built at compile time pair each key with a function that converts the text and stores it;
 * set_config_value picks the profile and section, and set_by_key normalises the key, finds its
 * entry and calls that function. The connection and transfer tables are templates, so the profile
 * and its sections share one list of keys, and joined appends the keys that only one section
 * knows. To add a setting, add an entry to the right table, raise its size and extend the messages
 * that list keys.
 */
#include "infra/config/config_set.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>

#include "infra/config/config_section.hpp"
#include "infra/config/value_parsing.hpp"
#include "infra/member_of.hpp"
#include "platform/text/quoted_text.hpp"

namespace zib::infra {
namespace {

// Sets one field of a record of type R from the value text; `key` is the key
// as the user gave it, for messages.
template <typename R>
struct Setter {
  // The normalised spelling that find_setter compares with, so an entry written in an alias form
  // such as "request_timeout" would never be found.
  std::string_view key;
  VoidResult (*set)(R& record, std::string_view value, std::string_view key);
};

// Stored is the type inside the field's optional, and it selects the conversion at compile time.
// Text is stored exactly as given, even when empty; bool and 32-bit unsigned fields have their own
// parsers, and every other type goes through parse_positive_integer.
template <auto Member>
VoidResult set_member(typename member_of<decltype(Member)>::record& record, std::string_view value,
                      std::string_view key) {
  using Stored = typename member_of<decltype(Member)>::value::value_type;
  if constexpr (std::is_same_v<Stored, std::string>) {
    record.*Member = std::string(value);
  } else {
    // The conversion ends in a local first, so a value that fails to parse leaves the field as it
    // was.
    Result<Stored> converted = [&]() -> Result<Stored> {
      if constexpr (std::is_same_v<Stored, bool>) return parse_config_bool(value);
      else if constexpr (std::is_same_v<Stored, std::uint32_t>) return parse_unsigned_integer(value, key);
      else return parse_positive_integer(value, key);
    }();
    if (!converted) return platform::Unexpected(std::move(converted).error());
    record.*Member = *converted;
  }
  return ok();
}

// Takes the record type from the member pointer, so a table entry names only the field and its
// key, and a field of another record does not fit into the table.
template <auto Member>
constexpr auto setter(std::string_view key) {
  using Record = typename member_of<decltype(Member)>::record;
  return Setter<Record>{key, &set_member<Member>};
}

// The array size must equal the number of entries. More entries fail to compile, but fewer leave a
// trailing Setter with an empty key and a null function, which an empty key from the user would
// match.
template <typename R>
constexpr std::array<Setter<R>, 9> connection_setters() {
  return {{
      setter<&R::region>("region"),
      setter<&R::endpoint>("endpoint"),
      setter<&R::access_key_id>("access_key_id"),
      setter<&R::secret_access_key>("secret_access_key"),
      setter<&R::security_token>("security_token"),
      setter<&R::max_retry_count>("max_retry_count"),
      setter<&R::request_timeout>("requesttimeout"),
      setter<&R::connect_timeout>("connecttimeout"),
      setter<&R::max_connections>("maxconnections"),
  }};
}

template <typename R>
constexpr std::array<Setter<R>, 10> transfer_setters() {
  return {{
      setter<&R::checkpoint_dir>("checkpoint_dir"),
      setter<&R::batch_report_dir>("batch_report_dir"),
      setter<&R::batch_report_format>("batch_report_format"),
      setter<&R::progress_enabled>("progress_enabled"),
      setter<&R::checkpoint_threshold>("checkpoint_threshold"),
      setter<&R::batch_concurrency>("batch_concurrency"),
      setter<&R::list_concurrency>("list_concurrency"),
      setter<&R::multipart_concurrency>("multipart_concurrency"),
      setter<&R::progress_granularity>("progress_granularity"),
      setter<&R::overwrite_strategy>("overwrite_strategy"),
  }};
}

// Has the signature of Setter::set so that it can sit in a table; the key is unnamed because the
// message comes from the normaliser. The section keeps the normalised mode, not the text the user
// gave.
VoidResult set_jov_zib_auth_mode(ZibOverride& section, std::string_view value, std::string_view) {
  auto mode = normalize_jov_zib_auth_mode(value);
  if (!mode) return platform::Unexpected(std::move(mode).error());
  section.auth_mode = std::move(*mode);
  return ok();
}

VoidResult set_kelmor_auth_mode(KelmorOverride& section, std::string_view value, std::string_view) {
  auto mode = normalize_kelmor_auth_mode(value);
  if (!mode) return platform::Unexpected(std::move(mode).error());
  section.auth_mode = std::move(*mode);
  return ok();
}

// Copies the tables one after another, so next ends at A + B + C and no slot stays empty. Since
// find_setter returns the first match, a key repeated in a later table would never be reached.
template <typename R, std::size_t A, std::size_t B, std::size_t C>
constexpr std::array<Setter<R>, A + B + C> joined(const std::array<Setter<R>, A>& a,
                                                  const std::array<Setter<R>, B>& b,
                                                  const std::array<Setter<R>, C>& c) {
  std::array<Setter<R>, A + B + C> all{};
  std::size_t next = 0;
  for (const auto& s : a) all[next++] = s;
  for (const auto& s : b) all[next++] = s;
  for (const auto& s : c) all[next++] = s;
  return all;
}

constexpr std::array<Setter<Profile>, 0> kNoSetters{};

// 9 connection and 10 transfer entries plus none of its own make 19. The empty third table is
// there because joined takes exactly three.
constexpr auto kSharedSetters = joined(connection_setters<Profile>(), transfer_setters<Profile>(),
                                       kNoSetters);

constexpr std::array<Setter<ZibOverride>, 7> kZibOnlySetters{{
    {"auth_mode", &set_jov_zib_auth_mode},
    setter<&ZibOverride::psm>("psm"),
    setter<&ZibOverride::idc>("idc"),
    setter<&ZibOverride::cluster>("cluster"),
    setter<&ZibOverride::addr_family>("addr_family"),
    setter<&ZibOverride::control_endpoint>("control_endpoint"),
    setter<&ZibOverride::account_id>("account_id"),
}};
// 9 + 10 + 7 = 26 entries, used for both the zib and the jov-zib section. The auth_mode entry is
// among them, so set_zib_section_key has to refuse it for zib.
constexpr auto kZibSetters = joined(connection_setters<ZibOverride>(),
                                    transfer_setters<ZibOverride>(), kZibOnlySetters);

constexpr std::array<Setter<KelmorOverride>, 5> kKelmorOnlySetters{{
    {"auth_mode", &set_kelmor_auth_mode},
    setter<&KelmorOverride::account_id>("account_id"),
    setter<&KelmorOverride::auth_endpoint>("auth_endpoint"),
    setter<&KelmorOverride::default_instance>("default_instance"),
    setter<&KelmorOverride::default_space>("default_space"),
}};
constexpr auto kKelmorSetters = joined(connection_setters<KelmorOverride>(),
                                       transfer_setters<KelmorOverride>(), kKelmorOnlySetters);

// The zibvector and zibtable sections take the connection keys alone, so a transfer key such as
// "checkpoint_dir" is unknown to them.
constexpr auto kStorageSetters = connection_setters<StorageServiceOverride>();

// The pointer refers into the caller's table, which here is a namespace constant and so outlives
// the call. Callers name R explicitly because it cannot be deduced from an array that still has to
// convert to a span.
template <typename R>
const Setter<R>* find_setter(std::span<const Setter<R>> setters, std::string_view key) {
  for (const auto& candidate : setters) {
    if (candidate.key == key) return &candidate;
  }
  return nullptr;
}

// Looks the key up (after normalising it) and sets it; `unknown_key` makes
// the target's message for a key it does not know.
template <typename R>
VoidResult set_by_key(R& record, std::span<const Setter<R>> setters, std::string_view key,
                      std::string_view value, const std::string& unknown_key) {
  // Only the lookup uses the normalised key. The setter and the messages get the key as typed, so
  // a bad value for "list-concurrency" is reported to its parser under that spelling.
  const Setter<R>* found = find_setter(setters, normalize_config_key(key));
  if (found == nullptr) return platform::Unexpected(CliError::validation(unknown_key));
  return found->set(record, value, key);
}

std::string unknown_section_key(std::string_view section, std::string_view key) {
  return "Unknown " + std::string(section) + " override key '" + std::string(key) + "'";
}

}  // namespace

// An alias yields a view of static text, while any other key is returned as the same view that
// came in and is valid only as long as the caller's string. No result is itself an alias, so
// normalising twice changes nothing.
std::string_view normalize_config_key(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kAliases{{
      {"addr-family", "addr_family"},
      {"list-concurrency", "list_concurrency"},
      {"batch-concurrency", "batch_concurrency"},
      {"multipart-concurrency", "multipart_concurrency"},
      {"overwrite-strategy", "overwrite_strategy"},
      {"checkpoint-threshold", "checkpoint_threshold"},
      {"progress-granularity", "progress_granularity"},
      {"request_timeout", "requesttimeout"},
      {"connect_timeout", "connecttimeout"},
      {"max_connections", "maxconnections"},
  }};
  for (const auto& [given, used] : kAliases) {
    if (key == given) return used;
  }
  return key;
}

namespace {

// One of the profile's 19 shared settings.
VoidResult set_shared_profile_key(Profile& profile, std::string_view key, std::string_view value) {
  return set_by_key<Profile>(
      profile, kSharedSetters, key, value,
      "Unknown shared config key '" + std::string(key) +
          "'. Valid keys: region, access_key_id, secret_access_key, security_token, endpoint, "
          "checkpoint_dir, batch_report_dir, batch_report_format, progress_enabled, "
          "checkpoint_threshold, batch_concurrency, list_concurrency, multipart_concurrency, "
          "progress_granularity, overwrite_strategy, max_retry_count, requesttimeout, "
          "connecttimeout, maxconnections");
}

// One setting of a zib (allows_auth_mode false) or jov-zib section.
VoidResult set_zib_section_key(ZibOverride& section, std::string_view key, std::string_view value,
                               bool allows_auth_mode) {
  const std::string_view normalized = normalize_config_key(key);
  // An unknown key is refused before the auth_mode rule is looked at, which keeps the order of
  // errors promised in the header.
  if (find_setter<ZibOverride>(kZibSetters, normalized) == nullptr) {
    return platform::Unexpected(CliError::validation(unknown_section_key("zib", key)));
  }
  // Tests the normalised key and not the typed one, so an alias added later for auth_mode would be
  // caught too.
  if (normalized == "auth_mode" && !allows_auth_mode) {
    return platform::Unexpected(
        CliError::validation("auth_mode is not supported by zib; use the jov-zib config namespace"));
  }
  return set_by_key<ZibOverride>(section, kZibSetters, key, value, unknown_section_key("zib", key));
}

VoidResult set_kelmor_section_key(KelmorOverride& section, std::string_view key,
                                  std::string_view value) {
  return set_by_key<KelmorOverride>(section, kKelmorSetters, key, value,
                                    unknown_section_key("kelmor", key));
}

VoidResult set_zibtable_section_key(ZibTableOverride& section, std::string_view key,
                                    std::string_view value) {
  // One table of StorageServiceOverride setters serves this section and zibvector; only the
  // section name in the message differs.
  return set_by_key<StorageServiceOverride>(section, kStorageSetters, key, value,
                                            unknown_section_key("zibtable", key));
}

VoidResult set_zibvector_section_key(ZibVectorOverride& section, std::string_view key,
                                     std::string_view value) {
  return set_by_key<StorageServiceOverride>(section, kStorageSetters, key, value,
                                            unknown_section_key("zibvector", key));
}

}  // namespace

VoidResult set_config_value(ConfigFile& config, const std::vector<std::string>& segments,
                            std::string_view value) {
  // Must come first, because the code below reads front() and back() and treats any size other
  // than 1 or 2 as 3.
  if (segments.empty() || segments.size() > 3) {
    return platform::Unexpected(CliError::validation(
        "Invalid config key path: " + platform::quoted_text_list(segments) + " (expected 1-3 segments)"));
  }
  // {"region"} sets region in "default", and {"work", "region"} sets it in "work".
  const std::string profile_name = segments.size() == 1 ? "default" : segments.front();
  // Runs before the section and key are checked, so after an error config may already hold a new,
  // empty profile. Save it only on success.
  Profile& profile = get_or_insert_profile(config, profile_name);
  // Two segments are read as profile and key, never as section and key: {"kelmor", "region"}
  // addresses a profile called "kelmor".
  if (segments.size() < 3) return set_shared_profile_key(profile, segments.back(), value);

  const auto section = parse_config_section_name(segments[1]);
  if (!section) {
    return platform::Unexpected(CliError::validation(
        "Unknown binary '" + segments[1] + "'. Valid: zib, jov-zib, zibvector, zibtable, kelmor"));
  }
  const std::string& key = segments[2];
  switch (*section) {
    case ConfigSection::Zib:
      // Creates the section only when it is absent, so that settings already in it survive; the
      // dereference below relies on it being present.
      if (!profile.zib) profile.zib.emplace();
      return set_zib_section_key(*profile.zib, key, value, false);
    case ConfigSection::JovZib:
      if (!profile.jov_zib) profile.jov_zib.emplace();
      return set_zib_section_key(*profile.jov_zib, key, value, true);
    case ConfigSection::ZibVector:
      if (!profile.zibvector) profile.zibvector.emplace();
      return set_zibvector_section_key(*profile.zibvector, key, value);
    case ConfigSection::ZibTable:
      if (!profile.zibtable) profile.zibtable.emplace();
      return set_zibtable_section_key(*profile.zibtable, key, value);
    case ConfigSection::Kelmor:
      if (!profile.kelmor) profile.kelmor.emplace();
      return set_kelmor_section_key(*profile.kelmor, key, value);
  }
  return ok();
}

}  // namespace zib::infra
