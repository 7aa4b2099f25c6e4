/*
 * Stacks sparse profiles into the one a command runs with, where an absent field means "no
 * opinion" and lets a lower layer show through. finalize_runtime_profile starts from an empty
 * Profile and applies environment, profile and command line in that order; each step first settles
 * the conflict between psm and endpoint and then merges field by field. The remaining functions
 * prepare the profile layer: one resolves it with the configured credentials removed, one strips
 * the sources from a resolved profile, and one lays stored keys over the result.
 */
#include "infra/config/profile_layering.hpp"

#include "infra/config/profile_resolution.hpp"
#include "platform/text/whitespace.hpp"

namespace zib::infra {
namespace {

// Calls `visit` with the member pointer of every field of a Profile.
template <typename Visit>
void for_each_profile_field(Visit&& visit) {
  // This list is kept by hand: a field of Profile that is not visited here is never merged, and
  // nothing reports it. The visitor has to be generic because the member types differ.
  visit(&Profile::region);
  visit(&Profile::access_key_id);
  visit(&Profile::secret_access_key);
  visit(&Profile::security_token);
  visit(&Profile::endpoint);
  visit(&Profile::checkpoint_dir);
  visit(&Profile::batch_report_dir);
  visit(&Profile::batch_report_format);
  visit(&Profile::progress_enabled);
  visit(&Profile::checkpoint_threshold);
  visit(&Profile::batch_concurrency);
  visit(&Profile::list_concurrency);
  visit(&Profile::multipart_concurrency);
  visit(&Profile::progress_granularity);
  visit(&Profile::overwrite_strategy);
  visit(&Profile::max_retry_count);
  visit(&Profile::request_timeout);
  visit(&Profile::connect_timeout);
  visit(&Profile::max_connections);
  // A section is visited as one optional, so an overlay's section replaces the base's and their
  // inner fields are not mixed.
  visit(&Profile::zib);
  visit(&Profile::jov_zib);
  visit(&Profile::zibvector);
  visit(&Profile::zibtable);
  visit(&Profile::kelmor);
  visit(&Profile::psm);
  visit(&Profile::idc);
  visit(&Profile::cluster);
  visit(&Profile::addr_family);
  visit(&Profile::control_endpoint);
  visit(&Profile::account_id);
}

// Clears the four together, so that no idc, cluster or addr_family outlives the psm it belongs to.
void drop_discovery_options(Profile& profile) {
  profile.psm.reset();
  profile.idc.reset();
  profile.cluster.reset();
  profile.addr_family.reset();
}

void strip_credentials(Profile& profile) {
  // Generic because Profile and the section records are different types that share these three
  // member names.
  const auto strip = [](auto& record) {
    record.access_key_id.reset();
    record.secret_access_key.reset();
    record.security_token.reset();
  };
  strip(profile);
  if (profile.zib) strip(*profile.zib);
  if (profile.jov_zib) strip(*profile.jov_zib);
  if (profile.zibvector) strip(*profile.zibvector);
  if (profile.zibtable) strip(*profile.zibtable);
  if (profile.kelmor) strip(*profile.kelmor);
}

}  // namespace

Profile merge_profile_layers(const Profile& base, const Profile& overlay) {
  Profile merged = base;
  for_each_profile_field([&](auto member) {
    // An absent overlay field cannot clear a value of the base, which is why apply_profile_layer
    // has to reset the losing fields before it merges.
    if (overlay.*member) merged.*member = overlay.*member;
  });
  return merged;
}

namespace {

// Merges `layer` into `accumulated`, keeping a service name (psm) and an
// endpoint from being combined across layers: in a lower layer a non-blank
// psm wins over that layer's endpoint; in the top layer a non-blank endpoint
// wins over a psm and its discovery options; a layer's endpoint drops the
// discovery options gathered so far, and a top layer's psm drops the endpoint
// gathered so far.
void apply_profile_layer(Profile& accumulated, Profile& layer, bool lower_layer) {
  // Blank text counts as absent for the conflict rule, while the merge below tests only for
  // presence.
  const bool has_endpoint = !platform::is_absent_or_blank(layer.endpoint);
  const bool has_psm = !platform::is_absent_or_blank(layer.psm);
  if (has_psm && lower_layer) {
    accumulated.endpoint.reset();
    // The layer's own endpoint must go as well, or the merge would put it back beside the psm.
    layer.endpoint.reset();
  } else if (has_psm) {
    if (has_endpoint) {
      // Both sides are cleared: with only the accumulated one cleared, the merge would copy the
      // layer's psm back in.
      drop_discovery_options(accumulated);
      drop_discovery_options(layer);
    } else {
      accumulated.endpoint.reset();
    }
  } else if (has_endpoint) {
    drop_discovery_options(accumulated);
    // A lower layer keeps its own idc, cluster and addr_family, so a psm from a later layer can
    // still be combined with them.
    if (!lower_layer) drop_discovery_options(layer);
  }
  accumulated = merge_profile_layers(accumulated, layer);
}

}  // namespace

// The layers are taken by value because apply_profile_layer edits them. With endpoint A in the
// environment, a psm in the profile and endpoint B on the command line, the second step drops A
// and the third drops the psm, leaving B alone.
Profile finalize_runtime_profile(Profile environment, Profile profile, Profile command_line) {
  Profile runtime;
  apply_profile_layer(runtime, environment, true);
  apply_profile_layer(runtime, profile, true);
  apply_profile_layer(runtime, command_line, false);
  return runtime;
}

Result<ResolvedProfile> resolve_profile_without_credentials(
    const ConfigFile& config, const std::string& profile_name, ConfigSection section,
    const std::filesystem::path& key_directory) {
  ConfigFile copy = config;
  // An unknown name is let through here, as resolve_profile reports it.
  if (auto found = copy.profiles.find(profile_name); found != copy.profiles.end()) {
    strip_credentials(found->second);
  }
  return resolve_profile(copy, profile_name, section, key_directory);
}

// Once the sources are gone, a built-in default counts as a present value: the default
// max_retry_count of 3 replaces a 5 held by a lower layer.
Profile profile_to_runtime(const ResolvedProfile& r) {
  Profile layer;
  layer.region = r.region.value;
  layer.access_key_id = r.access_key_id.value;
  layer.secret_access_key = r.secret_access_key.value;
  layer.security_token = r.security_token.value;
  layer.endpoint = r.endpoint.value;
  layer.psm = r.psm.value;
  layer.idc = r.idc.value;
  layer.cluster = r.cluster.value;
  layer.addr_family = r.addr_family.value;
  layer.control_endpoint = r.control_endpoint.value;
  layer.checkpoint_dir = r.checkpoint_dir.value;
  layer.batch_report_dir = r.batch_report_dir.value;
  layer.batch_report_format = r.batch_report_format.value;
  layer.checkpoint_threshold = r.checkpoint_threshold.value;
  layer.progress_granularity = r.progress_granularity.value;
  layer.overwrite_strategy = r.overwrite_strategy.value;
  layer.batch_concurrency = r.batch_concurrency.value;
  layer.list_concurrency = r.list_concurrency.value;
  layer.multipart_concurrency = r.multipart_concurrency.value;
  layer.request_timeout = r.requesttimeout.value;
  layer.connect_timeout = r.connecttimeout.value;
  layer.max_connections = r.maxconnections.value;
  layer.max_retry_count = r.max_retry_count.value;
  layer.progress_enabled = r.progress_enabled.value;
  return layer;
}

void apply_credential_overrides(const StoredCredentials& stored, Profile& layer) {
  // The keys are taken one by one, so a stored token alone leaves the layer's access key and
  // secret as they were.
  if (stored.access_key_id) layer.access_key_id = stored.access_key_id;
  if (stored.secret_access_key) layer.secret_access_key = stored.secret_access_key;
  if (stored.security_token) layer.security_token = stored.security_token;
}

}  // namespace zib::infra
