#pragma once

// The object sub-resources the fake's store does not keep, served as the
// service serves them: append (at the current length only, refused once
// sealed), seal, modify at an offset, metadata, time, expiry, restore,
// rename, stat and status, ACL, tagging, hard and symbolic links,
// retention (Content-MD5 checked against the body), fetch and fetch tasks,
// the batch delete list, turbo sessions (open gives a token that append
// and close must carry; close stores the appended data) and the form POST
// (its policy signature checked). Requests without one
// of these markers go on to the store.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "testkit/fake_object_service/fake_object_service.hpp"

namespace zib::testkit {

class ObjectActionState {
 public:
  using Name = std::pair<std::string, std::string>;  // bucket, key

  std::optional<nlohmann::json> metadata(const std::string& bucket, const std::string& key) const;
  std::optional<nlohmann::json> tagging(const std::string& bucket, const std::string& key) const;
  std::optional<std::string> acl(const std::string& bucket, const std::string& key) const;
  std::optional<nlohmann::json> retention(const std::string& bucket, const std::string& key) const;
  bool sealed(const std::string& bucket, const std::string& key) const;
  // The token of the open turbo session of an object.
  std::optional<std::string> turbo_token(const std::string& bucket, const std::string& key) const;
  // The fields of the last accepted form POST, by name.
  std::map<std::string, std::string> last_form() const;

 private:
  friend struct ObjectActionRouter;
  mutable std::mutex mutex_;
  std::map<Name, nlohmann::json> metadata_, tagging_, retention_, symlinks_;
  std::map<Name, std::string> acl_;
  std::set<Name> sealed_;
  std::map<std::string, std::string> last_form_;
  struct TurboSession {
    std::string token;
    std::string data;
  };
  std::map<Name, TurboSession> turbo_;
  std::uint64_t next_task_ = 0;
};

// Registers the routes on `fake`; the state they keep is shared with the
// caller.
std::shared_ptr<ObjectActionState> add_object_action_routes(FakeObjectService& fake);

}  // namespace zib::testkit
