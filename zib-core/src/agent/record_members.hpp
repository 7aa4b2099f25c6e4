#pragma once

// Writers of single members of records that other layers own: each adds one
// member under a fixed name to the JSON object of the record being built.

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace zib::agent {

using TextMap = std::map<std::string, std::string>;

// "uploads": an array of the entries' JSON forms, in list order (empty list:
// an empty array).
void write_uploads_member(nlohmann::json& record, std::vector<nlohmann::json> uploads);
// "parts": the same for the parts of a part listing.
void write_parts_member(nlohmann::json& record, std::vector<nlohmann::json> parts);
// "Meta": an object with one string member per metadata entry.
void write_meta_member(nlohmann::json& record, const TextMap& metadata);
// "headers": an object with one string member per response header.
void write_headers_member(nlohmann::json& record, const TextMap& headers);

}  // namespace zib::agent
