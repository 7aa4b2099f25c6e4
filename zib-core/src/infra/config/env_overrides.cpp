/*
 * Reads the variables of one prefix into a sparse Profile, in which an absent field means that the
 * variable gave nothing usable. EnvReader builds each variable name, and the text it finds goes
 * into the field as it is or passes through a parser and accepted, which turns a failed conversion
 * into an absent field. The public functions choose the prefix and whether credentials are read,
 * and the QAVR_ZIB one then adds the service discovery settings. No function here reports an
 * error.
 */
#include "infra/config/env_overrides.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "infra/config/value_parsing.hpp"
#include "platform/env/environment.hpp"
#include "platform/text/whitespace.hpp"

namespace zib::infra {
namespace {

class EnvReader {
 public:
  // The prefix comes without its underscore, which text adds: "ZIB" and "REGION" give ZIB_REGION.
  explicit EnvReader(std::string_view prefix) : prefix_(prefix) {}

  std::optional<std::string> text(std::string_view key) const {
    return platform::env::get(prefix_ + "_" + std::string(key));
  }

  // The value of the first of the two names that is set.
  std::optional<std::string> either(std::string_view first, std::string_view second) const {
    auto value = text(first);
    // Tests for presence, not content, so an empty first variable still hides the second.
    return value ? value : text(second);
  }

 private:
  std::string prefix_;
};

// Reduces a parse result to a plain optional, so that a bad value looks the same to later layers
// as a variable that was not set.
template <typename T>
std::optional<T> accepted(Result<T> converted) {
  if (!converted) return std::nullopt;  // the message is dropped on purpose
  return *converted;
}

std::optional<std::uint64_t> positive(const std::optional<std::string>& value,
                                      std::string_view key) {
  if (!value) return std::nullopt;
  return accepted(parse_positive_integer(*value, key));
}

// Reads ACCESS_KEY, SECRET_KEY, SECURITY_TOKEN (only `with_credentials`),
// REGION, ENDPOINT, CONTROL_ENDPOINT, ACCOUNT_ID, CHECKPOINT_DIR,
// BATCH_REPORT_DIR, BATCH_REPORT_FORMAT, PROGRESS_ENABLED,
// CHECKPOINT_THRESHOLD, BATCH_CONCURRENCY, LIST_CONCURRENCY,
// MULTIPART_CONCURRENCY, PROGRESS_GRANULARITY, OVERWRITE_STRATEGY,
// MAX_RETRY_COUNT, REQUESTTIMEOUT|REQUEST_TIMEOUT,
// CONNECTTIMEOUT|CONNECT_TIMEOUT, MAXCONNECTIONS|MAX_CONNECTIONS. Of a pair
// the first name that is set decides, even when its value does not convert.
Profile read_env_overrides(std::string_view prefix, bool with_credentials) {
  const EnvReader env(prefix);
  Profile layer;
  // When this is skipped the three fields stay absent, and a later merge has no credential to take
  // from this layer.
  if (with_credentials) {
    layer.access_key_id = env.text("ACCESS_KEY");
    layer.secret_access_key = env.text("SECRET_KEY");
    layer.security_token = env.text("SECURITY_TOKEN");
  }
  layer.region = env.text("REGION");
  layer.endpoint = env.text("ENDPOINT");
  layer.control_endpoint = env.text("CONTROL_ENDPOINT");
  layer.account_id = env.text("ACCOUNT_ID");
  layer.checkpoint_dir = env.text("CHECKPOINT_DIR");
  layer.batch_report_dir = env.text("BATCH_REPORT_DIR");
  layer.batch_report_format = env.text("BATCH_REPORT_FORMAT");
  if (auto value = env.text("PROGRESS_ENABLED")) {
    layer.progress_enabled = accepted(parse_config_bool(*value));
  }
  // Stays text, like the built-in default "20MB"; no size is checked here.
  layer.checkpoint_threshold = env.text("CHECKPOINT_THRESHOLD");
  layer.batch_concurrency = positive(env.text("BATCH_CONCURRENCY"), "batch_concurrency");
  layer.list_concurrency = positive(env.text("LIST_CONCURRENCY"), "list_concurrency");
  layer.multipart_concurrency =
      positive(env.text("MULTIPART_CONCURRENCY"), "multipart_concurrency");
  layer.progress_granularity = env.text("PROGRESS_GRANULARITY");
  layer.overwrite_strategy = env.text("OVERWRITE_STRATEGY");
  if (auto value = env.text("MAX_RETRY_COUNT")) {
    // Goes through the unsigned parser, whereas the concurrencies, timeouts and connection limit
    // go through positive.
    layer.max_retry_count = accepted(parse_unsigned_integer(*value, "max_retry_count"));
  }
  layer.request_timeout = positive(env.either("REQUESTTIMEOUT", "REQUEST_TIMEOUT"), "requesttimeout");
  layer.connect_timeout = positive(env.either("CONNECTTIMEOUT", "CONNECT_TIMEOUT"), "connecttimeout");
  layer.max_connections = positive(env.either("MAXCONNECTIONS", "MAX_CONNECTIONS"), "maxconnections");
  return layer;
}

}  // namespace

Profile env_overrides_zib() { return read_env_overrides("ZIB", true); }

Profile env_overrides_zib_without_credentials() { return read_env_overrides("ZIB", false); }

Profile env_overrides_qavr_zib() {
  Profile layer = read_env_overrides("QAVR_ZIB", true);
  auto psm = platform::env::get("QAVR_ZIB_PSM");
  // Leaving here keeps idc, cluster and addr_family out of a layer that names no service; an
  // endpoint already read stays in the layer.
  if (!psm || platform::is_blank(*psm)) return layer;
  layer.psm = std::move(psm);
  layer.idc = platform::env::get("QAVR_ZIB_IDC");
  layer.cluster = platform::env::get("QAVR_ZIB_CLUSTER");
  layer.addr_family = platform::env::get("QAVR_ZIB_ADDR_FAMILY");
  return layer;
}

}  // namespace zib::infra
