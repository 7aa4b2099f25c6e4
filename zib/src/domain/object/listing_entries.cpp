/*
 * Keeps the service's field names and the JSON form of the two entry types that larger listing
 * records embed. The std::type_identity argument carries no data and only selects the overload.
 */
#include "zib/src/domain/object/listing_entries.hpp"

#include <nlohmann/json.hpp>

#include "zib/src/domain/core/record_fields.hpp"

namespace zib::jovzib::domain {

const RecordLayout& record_layout(std::type_identity<ObjectOwner>) {
  static const RecordLayout layout{
      "ObjectOwner",
      {field(&ObjectOwner::id, {"ID"}), field(&ObjectOwner::display_name, {"DisplayName"})}};
  return layout;
}

const RecordLayout& record_layout(std::type_identity<CommonPrefix>) {
  static const RecordLayout layout{"CommonPrefix",
                                   {field(&CommonPrefix::prefix, {"Prefix"}, Need::Required)}};
  return layout;
}

nlohmann::json to_json(const ObjectOwner& owner) {
  return {{"id", owner.id}, {"display_name", owner.display_name}};
}

// Both brace pairs count: prefix "a/" gives {"prefix": "a/"}, while a single pair would give the
// array ["prefix", "a/"].
nlohmann::json to_json(const CommonPrefix& prefix) { return {{"prefix", prefix.prefix}}; }

}  // namespace zib::jovzib::domain
