// presign: a signed URL of one object, made locally without a request.

#include <string>

#include "infra/auth/presign.hpp"
#include "platform/text/url_password.hpp"
#include "zib/src/handler/command/command_traits_builder.hpp"
#include "zib/src/handler/high_level/high_level_commands.hpp"
#include "zib/src/handler/high_level/object_target.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/targets/request_builders.hpp"

namespace zib::jovzib::handler {

// Takes the plain URL and the request path from the client, signs method, path, host and expiry
// with the client's credentials, and appends the signed query to the URL.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime&, const infra::ZibClient& client,
                                     const cli::PresignArgs& presign) {
  // Passing false demands a key as well as a bucket, which the later dereferences of uri->key rely
  // on.
  auto uri = target_uri(presign, set_command(args.run, "presign"), false);
  if (!uri) return platform::Unexpected(uri.error());
  auto method = parse_presign_method(presign.method);
  if (!method) return platform::Unexpected(method.error());
  // The signed host is cut out of the URL's text, so a client that works through a resolver is
  // turned away before any URL is built.
  if (client.resolver()) {
    return platform::Unexpected(
        CliError::validation("presign requires endpoint when using PSM; pass --endpoint or remove --psm"));
  }
  // With zero the link would have expired the moment it was made.
  if (presign.expires == 0) return platform::Unexpected(CliError::validation("presign expires must be greater than 0"));
  auto url = client.object_url(uri->bucket, *uri->key);
  if (!url) return platform::Unexpected(url.error());
  auto path = client.object_request_path(uri->bucket, *uri->key);
  if (!path) return platform::Unexpected(path.error());
  const auto scheme_end = url->find("://");
  if (scheme_end == std::string::npos) return platform::Unexpected(CliError::validation("Invalid URL: " + *url));
  std::string host = url->substr(scheme_end + 3);
  host = host.substr(0, host.find('/'));
  // Cuts the port, so the example ends as "example.com". A closing bracket marks an IPv6 literal,
  // whose own colons could be mistaken for the port's, so such a host stays whole.
  if (const auto colon = host.rfind(':'); colon != std::string::npos && host.find(']') == std::string::npos) {
    host = host.substr(0, colon);
  }
  auto signer = client.resolve_request_credentials();
  if (!signer) return platform::Unexpected(signer.error());
  platform::HttpHeaders headers;
  headers.set("host", host);
  auto query = infra::presign_query(*signer, *method, *path, {}, headers, presign.expires);
  nlohmann::json data = nlohmann::json::object();
  data["method"] = *method;
  // The link is for handing out: the endpoint's password never goes with it.
  data["url"] = platform::mask_url_password(*url + "?" + client.build_query_string(query));
  data["expires"] = presign.expires;
  auto envelope = agent::Envelope::success(set_command(args.run, "presign"), std::move(data));
  if (auto printed = output_result_with_columns(args, envelope, std::nullopt, run_output_target(args.run)); !printed) {
    return platform::Unexpected(printed.error());
  }
  return 0;
}

HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run,
                                                              const cli::PresignArgs& presign) {
  auto traits = read_traits(run, "presign", presign, false);
  // Nothing is sent, yet the link works for whoever holds it until it expires.
  if (traits) traits->risk_level = agent::RiskLevel::Medium;
  return traits;
}

}  // namespace zib::jovzib::handler
