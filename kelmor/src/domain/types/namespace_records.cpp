/*
 * Reads the drive service's answers about instances and spaces from JSON trees into records. Each
 * bind_record overload gives read_record a table of keys, members and readers. Lists and wrapped
 * records lead back to the InstanceInfo and SpaceInfo overloads, so those two tables decide how an
 * instance or a space is read wherever it appears. Each key here has one accepted spelling.
 */
#include "kelmor/src/domain/types/namespace_records.hpp"

#include "kelmor/src/domain/types/field_helpers.hpp"

namespace zib::kelmor::domain {
namespace {

// Named functions stand in for the overloaded bind_record, whose bare name could not be deduced as
// a reader type by exact_field or read_list.
BindStatus read_instance(const JsonNode& node, InstanceInfo& out) { return bind_record(node, out); }
BindStatus read_space(const JsonNode& node, SpaceInfo& out) { return bind_record(node, out); }
BindStatus read_instances(const JsonNode& node, std::vector<InstanceInfo>& out) {
  return read_list(node, out, read_instance);
}
BindStatus read_spaces(const JsonNode& node, std::vector<SpaceInfo>& out) { return read_list(node, out, read_space); }
// Separates "no space" from a space with empty members: null clears the optional and succeeds,
// while any other node must bind as a SpaceInfo.
BindStatus read_optional_space(const JsonNode& node, std::optional<SpaceInfo>& out) {
  if (node.kind == JsonNode::Kind::Null) {
    out.reset();
    return {};
  }
  // The local takes the partly read record if binding fails, so out changes only on success.
  SpaceInfo space;
  if (auto st = bind_record(node, space); !st) return st;
  out = std::move(space);
  return {};
}

// An answer whose one required member wraps an instance or a space.
template <typename T, typename M, typename Reader>
BindStatus read_wrapper(const JsonNode& node, std::string_view type_name, std::string_view key, M T::*member,
                        Reader reader, T& out) {
  // Built on each call, unlike the static tables below, because the key and member arrive as
  // arguments. A static here would keep the values of the first call for every later call with the
  // same template types.
  const std::vector<FieldBinding<T>> fields = {exact_field<T>(key, member, reader, Absence::Required)};
  return read_record(node, type_name, fields, out);
}

}  // namespace

// The one table for instances, used by single answers and by listings. Status and run state are
// stored as text, so a value new to this client still binds.
BindStatus bind_record(const JsonNode& node, InstanceInfo& out) {
  using F = InstanceInfo;
  static const std::vector<FieldBinding<F>> fields = {
      exact_field<F>("InstanceID", &F::instance_id, read_text),
      exact_field<F>("Name", &F::name, read_text),
      exact_field<F>("DisplayName", &F::display_name, read_text),
      exact_field<F>("Description", &F::description, read_text),
      exact_field<F>("Status", &F::status, read_text),
      exact_field<F>("RunState", &F::run_state, read_text),
      exact_field<F>("SpaceCount", &F::space_count, read_i64),
      exact_field<F>("CreatedAt", &F::created_at, read_i64),
      exact_field<F>("UpdatedAt", &F::updated_at, read_i64),
  };
  return read_record(node, "InstanceInfo", fields, out);
}

// The table for spaces, shared by the listings, the wrapped answers and the optional root space.
// Key spelling is uneven and has to be kept: "InstanceID" and "SpaceID" end in capitals, "OwnerId"
// does not.
BindStatus bind_record(const JsonNode& node, SpaceInfo& out) {
  using F = SpaceInfo;
  static const std::vector<FieldBinding<F>> fields = {
      exact_field<F>("InstanceID", &F::instance_id, read_text),
      exact_field<F>("SpaceID", &F::space_id, read_text),
      exact_field<F>("Name", &F::name, read_text),
      exact_field<F>("DisplayName", &F::display_name, read_text),
      exact_field<F>("Description", &F::description, read_text),
      exact_field<F>("OwnerType", &F::owner_type, read_text),
      exact_field<F>("OwnerId", &F::owner_id, read_text),
      exact_field<F>("CreatedAt", &F::created_at, read_i64),
      exact_field<F>("UpdatedAt", &F::updated_at, read_i64),
  };
  return read_record(node, "SpaceInfo", fields, out);
}

// Every member keeps Absence::Default, in contrast to the wrapped answers, where the one member is
// Required.
BindStatus bind_record(const JsonNode& node, ListSpacesOutput& out) {
  using F = ListSpacesOutput;
  static const std::vector<FieldBinding<F>> fields = {
      exact_field<F>("Spaces", &F::spaces, read_spaces),
      exact_field<F>("NextMarker", &F::next_marker, read_text),
      exact_field<F>("IsTruncated", &F::is_truncated, read_bool),
  };
  return read_record(node, "ListSpacesOutput", fields, out);
}

// No IsTruncated is read for this answer, so next_marker is the only paging member it gives a
// caller.
BindStatus bind_record(const JsonNode& node, ListMySpacesOutput& out) {
  using F = ListMySpacesOutput;
  static const std::vector<FieldBinding<F>> fields = {
      exact_field<F>("Spaces", &F::spaces, read_spaces),
      exact_field<F>("NextMarker", &F::next_marker, read_text),
  };
  return read_record(node, "ListMySpacesOutput", fields, out);
}

// The instance sits one level down, as in {"Instance": {"Name": "a"}}. Instance is Required, so an
// answer without it does not pass as an instance with empty members.
BindStatus bind_record(const JsonNode& node, GetInstanceOutput& out) {
  return read_wrapper(node, "GetInstanceOutput", "Instance", &GetInstanceOutput::instance, read_instance, out);
}

// Has the same shape as the get answer but its own type name, which is handed to read_record along
// with the table.
BindStatus bind_record(const JsonNode& node, CreateInstanceOutput& out) {
  return read_wrapper(node, "CreateInstanceOutput", "Instance", &CreateInstanceOutput::instance, read_instance, out);
}

// Deleted is not marked Required, so a successful bind alone does not say that the instance is
// gone; the flag has to be looked at.
BindStatus bind_record(const JsonNode& node, DeleteInstanceOutput& out) {
  using F = DeleteInstanceOutput;
  static const std::vector<FieldBinding<F>> fields = {exact_field<F>("Deleted", &F::deleted, read_bool)};
  return read_record(node, "DeleteInstanceOutput", fields, out);
}

// The instance counterpart of the space listing: read_instances sends each element through the
// InstanceInfo table.
BindStatus bind_record(const JsonNode& node, ListInstancesOutput& out) {
  using F = ListInstancesOutput;
  static const std::vector<FieldBinding<F>> fields = {
      exact_field<F>("Instances", &F::instances, read_instances),
      exact_field<F>("NextMarker", &F::next_marker, read_text),
      exact_field<F>("IsTruncated", &F::is_truncated, read_bool),
  };
  return read_record(node, "ListInstancesOutput", fields, out);
}

// Wrapped under "Space", with the same rule as the instance answers: the member must be there.
BindStatus bind_record(const JsonNode& node, GetSpaceOutput& out) {
  return read_wrapper(node, "GetSpaceOutput", "Space", &GetSpaceOutput::space, read_space, out);
}

BindStatus bind_record(const JsonNode& node, CreateSpaceOutput& out) {
  return read_wrapper(node, "CreateSpaceOutput", "Space", &CreateSpaceOutput::space, read_space, out);
}

// As with instances, success of the bind and the value of deleted are separate things.
BindStatus bind_record(const JsonNode& node, DeleteSpaceOutput& out) {
  using F = DeleteSpaceOutput;
  static const std::vector<FieldBinding<F>> fields = {exact_field<F>("Deleted", &F::deleted, read_bool)};
  return read_record(node, "DeleteSpaceOutput", fields, out);
}

// The only listing here with a record beside its list. RootSpace may be null, which
// read_optional_space turns into an empty optional, whereas Spaces goes through the list reader.
BindStatus bind_record(const JsonNode& node, ListMyGroupSpacesOutput& out) {
  using F = ListMyGroupSpacesOutput;
  static const std::vector<FieldBinding<F>> fields = {
      exact_field<F>("Spaces", &F::spaces, read_spaces),
      exact_field<F>("RootSpace", &F::root_space, read_optional_space),
      exact_field<F>("NextMarker", &F::next_marker, read_text),
  };
  return read_record(node, "ListMyGroupSpacesOutput", fields, out);
}

}  // namespace zib::kelmor::domain
