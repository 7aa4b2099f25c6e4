/*
 * Answers the requests that a query entry marks, such as append or acl, and the form POST, in
 * front of a fake object service's own store. A request enters through serve, which takes the
 * state's lock, picks a handler by method and query name, and returns either a finished reply or
 * the pass status that hands the request on. Object bytes are read and written through the fake,
 * while ACLs, tags, seals and open sessions live in an ObjectActionState. The caller of the
 * registration function gets that same state and reads it through accessors that take the same
 * lock.
 */
#include "testkit/fake_object_service/object_action_routes.hpp"

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/crypto/md5.hpp"
#include "platform/encoding/base64.hpp"

namespace zib::testkit {

namespace {

// The JSON content type is set only when there is a body, so an empty 200 or 204 carries no type.
// A caller must pass JSON text or nothing.
ObjectReply reply_of(int status, std::string body = {}) {
  ObjectReply reply;
  reply.status = status;
  reply.body = std::move(body);
  if (!reply.body.empty()) reply.headers.emplace_back("Content-Type", "application/json");
  return reply;
}

ObjectReply json_ok(const nlohmann::json& value) { return reply_of(200, value.dump()); }

ObjectReply action_error(int status, const std::string& code, const std::string& message) {
  return reply_of(status, service_error_body(code, message));
}

// The status is a marker and not an HTTP answer: it tells the fake that no action here took the
// request.
ObjectReply pass() { return reply_of(kPassToStore); }

// The sizes are compared first because this form of std::equal reads as many characters from b as
// a has. The casts keep tolower away from negative char values, for which it is undefined.
bool lower_equal(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// An entry without a value still counts as present, so callers test the optional itself and not
// its text. The first entry of a name wins.
std::optional<std::string> action_query(const ObjectRequest& request, const std::string& name) {
  for (const auto& [key, value] : request.query) {
    if (key == name) return value;
  }
  return std::nullopt;
}

std::optional<std::string> action_header(const ObjectRequest& request, const std::string& name) {
  for (const auto& [key, value] : request.received.headers) {
    if (lower_equal(key, name)) return value;
  }
  return std::nullopt;
}

// Takes plain decimal digits only: "12" gives 12, while "", "-1" and "12a" give nothing, the same
// as an absent entry.
std::optional<std::uint64_t> action_number(const std::optional<std::string>& text) {
  if (!text || text->empty() || !std::all_of(text->begin(), text->end(), ::isdigit)) return std::nullopt;
  return std::stoull(*text);
}

std::optional<nlohmann::json> json_body(const ObjectRequest& request) {
  // With exceptions turned off, a broken body comes back as a discarded value, which turns into
  // nullopt here instead of an exception in the route.
  auto value = nlohmann::json::parse(request.received.body, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

ObjectReply no_such_key() { return action_error(404, "NoSuchKey", "The specified key does not exist."); }

// The fields of a multipart/form-data body, and the file part's bytes.
struct ParsedForm {
  std::map<std::string, std::string> fields;
  std::optional<std::string> file;
};

// Walks the body from delimiter to delimiter and succeeds only on reaching the closing one, so a
// cut-off form gives nullopt. The boundary is all the text after the marker, so it has to be the
// last parameter and unquoted. A repeated field keeps its last value.
std::optional<ParsedForm> parse_form(const std::string& content_type, const std::string& body) {
  const std::string marker = "boundary=";
  const auto at = content_type.find(marker);
  if (at == std::string::npos) return std::nullopt;
  const std::string delimiter = "--" + content_type.substr(at + marker.size());
  ParsedForm form;
  std::size_t pos = body.find(delimiter);
  while (pos != std::string::npos) {
    pos += delimiter.size();
    if (body.compare(pos, 2, "--") == 0) return form;
    pos += 2;  // CRLF
    const auto head_end = body.find("\r\n\r\n", pos);
    if (head_end == std::string::npos) return std::nullopt;
    const std::string head = body.substr(pos, head_end - pos);
    // The value runs up to the next delimiter, not the next blank line, so file bytes may hold
    // blank lines of their own. The line break before the delimiter is left out of the value.
    const auto next = body.find("\r\n" + delimiter, head_end + 4);
    if (next == std::string::npos) return std::nullopt;
    const std::string value = body.substr(head_end + 4, next - head_end - 4);
    const auto name_at = head.find("name=\"");
    if (name_at == std::string::npos) return std::nullopt;
    const std::string name = head.substr(name_at + 6, head.find('"', name_at + 6) - name_at - 6);
    if (name == "file") {
      form.file = value;
    } else {
      form.fields[name] = value;
    }
    // Skips only the line break, leaving pos on the delimiter as the top of the loop expects. With
    // boundary X, next points at the line break before "--X" and pos ends on its first dash.
    pos = next + 2;
  }
  // Reached only when the body holds no delimiter at all.
  return std::nullopt;
}

}  // namespace

struct ObjectActionRouter {
  FakeObjectService& fake;
  std::shared_ptr<ObjectActionState> state;

  using Name = ObjectActionState::Name;

  ObjectReply serve(const ObjectRequest& r) {
    const std::string& method = r.received.method;
    const Name name{r.bucket, r.key};
    // Held for the whole request, so a check and the write after it are one step for other
    // requests. The mutex is not recursive: handlers must use the state's fields directly, since
    // its public accessors lock it again.
    std::lock_guard lock(state->mutex_);
    if (r.key.empty()) return bucket_request(r, method);
    if (method == "POST" && action_query(r, "append")) return append(r, name);
    if (method == "POST" && action_query(r, "seal")) return seal(name);
    if (method == "POST" && action_query(r, "modify")) return modify(r, name);
    if (method == "POST" && action_query(r, "metadata")) return keep_json(r, name, state->metadata_, true);
    // These three keep nothing and echo the JSON object they were sent. The body is judged before
    // the object, so a malformed body gives 400 even for a missing key.
    if (method == "POST" && (action_query(r, "time") || action_query(r, "objectExpires") || action_query(r, "restore"))) {
      auto body = json_body(r);
      if (!body || !body->is_object()) return action_error(400, "MalformedJSON", "body is not a JSON object");
      return fake.object(r.bucket, r.key) ? json_ok(*body) : no_such_key();
    }
    if (method == "POST" && action_query(r, "fetch")) return fetch(r, name);
    if (method == "POST" && (action_query(r, "openturbo") || action_query(r, "appendturbo") || action_query(r, "closeturbo"))) {
      return turbo(r, name);
    }
    if (method == "GET" && action_query(r, "listopenedturbo")) {
      nlohmann::json sessions = nlohmann::json::array();
      for (const auto& [open, session] : state->turbo_) {
        // The key is never empty here, because bucket requests have already left. Without a prefix
        // entry the key itself is the prefix: key "logs/" lists an open session on "logs/a".
        if (open.first == r.bucket && open.second.starts_with(action_query(r, "prefix").value_or(r.key))) {
          sessions.push_back({{"Key", open.second}, {"Size", session.data.size()}});
        }
      }
      return json_ok({{"Sessions", sessions}});
    }
    if (action_query(r, "acl")) return acl(r, name, method);
    if (action_query(r, "tagging")) return tagging(r, name, method);
    if (action_query(r, "retention")) return retention(r, name, method);
    if (action_query(r, "symlink")) return symlink(r, name, method);
    if (method == "PUT" && action_query(r, "link")) return link(r);
    if (method == "PUT" && action_query(r, "rename")) return rename(r);
    if (method == "GET" && (action_query(r, "stat") || action_query(r, "status"))) {
      const auto data = fake.object(r.bucket, r.key);
      return data ? json_ok({{"Key", r.key}, {"Size", data->size()}}) : no_such_key();
    }
    return pass();
  }

  ObjectReply bucket_request(const ObjectRequest& r, const std::string& method) {
    if (action_query(r, "fetchTask")) {
      if (method == "POST") {
        auto body = json_body(r);
        if (!body || !body->contains("URL") || !body->contains("Object")) {
          return action_error(400, "InvalidArgument", "fetch task needs URL and Object");
        }
        // The counter is shared with the turbo tokens, so numbers are unique across both: a task
        // "task-1" can be followed by a token "turbo-2".
        return json_ok({{"TaskId", "task-" + std::to_string(++state->next_task_)}});
      }
      if (method == "GET") return json_ok({{"TaskId", action_query(r, "taskId").value_or("")}, {"State", "Succeed"}});
    }
    if (method == "POST" && action_query(r, "delete")) {
      auto body = json_body(r);
      if (!body) return action_error(400, "MalformedJSON", "body is not JSON");
      // Echoes the sent list: the Objects member of a JSON object, an empty array if it has none,
      // or the whole body when it is something else, such as a bare array.
      return json_ok({{"Deleted", body->is_object() ? body->value("Objects", nlohmann::json::array()) : *body}});
    }
    if (method == "POST" && r.query.empty()) return form_post(r);
    return pass();
  }

  // A missing object counts as empty, so offset 0 creates it. With 5 bytes stored, only offset 5
  // is accepted, and 3 more bytes make the next offset 8. The seal is checked before the offset,
  // so a sealed object answers ObjectSealed whatever offset is given.
  ObjectReply append(const ObjectRequest& r, const Name& name) {
    const auto offset = action_number(action_query(r, "offset"));
    if (!offset) return action_error(400, "InvalidArgument", "offset is required");
    if (state->sealed_.contains(name)) return action_error(409, "ObjectSealed", "the object is sealed");
    std::string data = fake.object(r.bucket, r.key).value_or("");
    if (*offset != data.size()) return action_error(409, "PositionNotEqualToLength", "offset does not match the length");
    data += r.received.body;
    fake.put_object(r.bucket, r.key, data);
    ObjectReply reply = reply_of(200);
    reply.headers.emplace_back("x-zib-next-append-offset", std::to_string(data.size()));
    return reply;
  }

  // Only an existing object can be sealed. No handler here takes the mark away again, and append
  // is the one that looks at it.
  ObjectReply seal(const Name& name) {
    if (!fake.object(name.first, name.second)) return no_such_key();
    state->sealed_.insert(name);
    return reply_of(200);
  }

  ObjectReply modify(const ObjectRequest& r, const Name& name) {
    const auto offset = action_number(action_query(r, "offset"));
    auto data = fake.object(name.first, name.second);
    if (!data) return no_such_key();
    if (!offset || *offset > data->size()) return action_error(400, "InvalidArgument", "offset beyond the object");
    const std::string& body = r.received.body;
    // An offset equal to the size is allowed and extends the object. With 5 bytes stored, offset 3
    // and a body of 4, the data first grows to 7 so that the replaced range lies wholly inside it.
    if (*offset + body.size() > data->size()) data->resize(*offset + body.size());
    data->replace(*offset, body.size(), body);
    fake.put_object(name.first, name.second, *data);
    return reply_of(200);
  }

  // Replaces the kept value as a whole, without merging. The caller holds the lock and passes one
  // of the state's own maps; object_only is set for metadata, while tagging takes any valid JSON.
  ObjectReply keep_json(const ObjectRequest& r, const Name& name, std::map<Name, nlohmann::json>& kept,
                        bool object_only) {
    auto body = json_body(r);
    if (!body) return action_error(400, "MalformedJSON", "body is not JSON");
    if (object_only && !body->is_object()) return action_error(400, "MalformedJSON", "body is not a JSON object");
    if (!fake.object(name.first, name.second)) return no_such_key();
    kept[name] = *body;
    return reply_of(200);
  }

  // One session per object, held apart from the store until it is closed. Opening again replaces
  // the session and its token, so a client with the earlier token gets 403.
  ObjectReply turbo(const ObjectRequest& r, const Name& name) {
    if (action_query(r, "openturbo")) {
      const std::string token = "turbo-" + std::to_string(++state->next_task_);
      // Mode 1 starts from the bytes already stored, so closing keeps them in front of the
      // appended data. Any other mode starts empty, and closing then replaces the object.
      state->turbo_[name] = {token, action_query(r, "mode") == "1" ? fake.object(name.first, name.second).value_or("") : ""};
      ObjectReply reply = reply_of(200);
      reply.headers.emplace_back("x-zib-turbo-token", token);
      return reply;
    }
    const auto found = state->turbo_.find(name);
    if (found == state->turbo_.end()) return action_error(404, "NoSuchTurboSession", "no open session");
    // A missing header compares unequal to the token, so it is refused like a wrong one.
    if (action_header(r, "x-zib-turbo-token") != found->second.token) {
      return action_error(403, "InvalidTurboToken", "the session token does not match");
    }
    if (action_query(r, "appendturbo")) {
      found->second.data += r.received.body;
      return reply_of(200);
    }
    // Only closeturbo gets this far, since serve sends just three actions here. The data is stored
    // before the erase, which ends the life of what found points to.
    fake.put_object(name.first, name.second, found->second.data);
    state->turbo_.erase(found);
    return reply_of(200);
  }

  ObjectReply fetch(const ObjectRequest& r, const Name& name) {
    auto body = json_body(r);
    if (!body || !body->contains("URL")) return action_error(400, "InvalidArgument", "fetch needs a URL");
    // Nothing is downloaded. The object's content becomes a text naming the URL, which lets a test
    // see what was asked for.
    fake.put_object(name.first, name.second, "fetched:" + (*body)["URL"].get<std::string>());
    return json_ok({{"Bucket", name.first}, {"Key", name.second}});
  }

  ObjectReply acl(const ObjectRequest& r, const Name& name, const std::string& method) {
    if (!fake.object(name.first, name.second)) return no_such_key();
    if (method == "PUT") {
      const auto value = action_header(r, "x-zib-acl");
      if (!value) return action_error(400, "MissingSecurityHeader", "x-zib-acl is required");
      state->acl_[name] = *value;
      return reply_of(200);
    }
    if (method != "GET") return action_error(405, "MethodNotAllowed", "no such operation");
    const auto found = state->acl_.find(name);
    // An object whose ACL was not set reads as "private" here, while the state's acl accessor
    // returns nullopt for it.
    return json_ok({{"ACL", found == state->acl_.end() ? "private" : found->second}});
  }

  ObjectReply tagging(const ObjectRequest& r, const Name& name, const std::string& method) {
    // PUT leaves before the existence check below because keep_json makes that check itself, after
    // judging the body.
    if (method == "PUT") return keep_json(r, name, state->tagging_, false);
    if (!fake.object(name.first, name.second)) return no_such_key();
    if (method == "DELETE") {
      state->tagging_.erase(name);
      return reply_of(204);
    }
    const auto found = state->tagging_.find(name);
    return json_ok({{"TagSet", found == state->tagging_.end() ? nlohmann::json::object() : found->second}});
  }

  ObjectReply retention(const ObjectRequest& r, const Name& name, const std::string& method) {
    if (!fake.object(name.first, name.second)) return no_such_key();
    if (method == "GET") {
      const auto found = state->retention_.find(name);
      if (found == state->retention_.end()) return action_error(404, "NoSuchObjectLockConfiguration", "no retention");
      return json_ok(found->second);
    }
    // The digest covers the raw body bytes and is compared before parsing, so the client must hash
    // exactly what it sends. A missing header fails too.
    const std::string digest = platform::base64_encode(platform::md5_bytes(r.received.body));
    if (action_header(r, "Content-MD5") != digest) return action_error(400, "InvalidDigest", "Content-MD5 does not match the body");
    auto body = json_body(r);
    if (!body || body->value("Mode", "") != "COMPLIANCE") return action_error(400, "InvalidArgument", "mode must be COMPLIANCE");
    state->retention_[name] = *body;
    return reply_of(200);
  }

  ObjectReply symlink(const ObjectRequest& r, const Name& name, const std::string& method) {
    if (method == "PUT") {
      const auto target = action_header(r, "x-symlink-target");
      if (!target) return action_error(400, "InvalidArgument", "x-symlink-target is required");
      state->symlinks_[name] = {{"Target", *target}, {"Bucket", action_header(r, "x-symlink-bucket").value_or(name.first)}};
      // The empty object makes the link's key exist, so that ACL, tagging and the other actions
      // that look the object up accept it.
      fake.put_object(name.first, name.second, "");
      return reply_of(200);
    }
    const auto found = state->symlinks_.find(name);
    return found == state->symlinks_.end() ? no_such_key() : json_ok(found->second);
  }

  ObjectReply link(const ObjectRequest& r) {
    const auto target = action_header(r, "x-link-target");
    if (!target) return action_error(400, "InvalidArgument", "x-link-target is required");
    // The target is looked up in the request's own bucket, and its bytes are copied to the
    // request's key.
    const auto data = fake.object(r.bucket, *target);
    if (!data) return no_such_key();
    fake.put_object(r.bucket, r.key, *data);
    return reply_of(200);
  }

  ObjectReply rename(const ObjectRequest& r) {
    const auto to = action_query(r, "name");
    const auto data = fake.object(r.bucket, r.key);
    if (!data) return no_such_key();
    if (!to || to->empty()) return action_error(400, "InvalidArgument", "name is required");
    // Only the exact value "true" protects an existing destination; otherwise it is overwritten.
    if (action_header(r, "x-zib-forbid-overwrite") == "true" && fake.object(r.bucket, *to)) {
      return action_error(409, "FileAlreadyExists", "the destination exists");
    }
    fake.put_object(r.bucket, *to, *data);
    return reply_of(200);
  }

  // The object's key comes from the form, not the URL. Nothing is stored or remembered until the
  // fields are complete and the signature holds, so last_form shows accepted forms only.
  ObjectReply form_post(const ObjectRequest& r) {
    const auto form = parse_form(action_header(r, "Content-Type").value_or(""), r.received.body);
    if (!form || !form->file) return action_error(400, "MalformedPOSTRequest", "the form cannot be read");
    const auto& f = form->fields;
    for (const char* needed : {"key", "policy", "x-zib-credential", "x-zib-signature"}) {
      if (!f.contains(needed)) return action_error(400, "MalformedPOSTRequest", std::string("missing field ") + needed);
    }
    auto signer = verify_form_signature(f.at("policy"), f.at("x-zib-credential"), f.at("x-zib-signature"),
                                        fake.access_keys(), VerifierSettings{fake.region(), "zib", std::nullopt});
    if (!signer) return action_error(403, "SignatureDoesNotMatch", signer.error());
    state->last_form_ = f;
    fake.put_object(r.bucket, f.at("key"), *form->file);
    return reply_of(204);
  }
};

// Like the accessors below, this returns a copy made under the lock, so the result stays valid
// while later requests change the state.
std::optional<nlohmann::json> ObjectActionState::metadata(const std::string& bucket, const std::string& key) const {
  std::lock_guard lock(mutex_);
  const auto found = metadata_.find({bucket, key});
  return found == metadata_.end() ? std::nullopt : std::optional<nlohmann::json>(found->second);
}

std::optional<nlohmann::json> ObjectActionState::tagging(const std::string& bucket, const std::string& key) const {
  std::lock_guard lock(mutex_);
  const auto found = tagging_.find({bucket, key});
  return found == tagging_.end() ? std::nullopt : std::optional<nlohmann::json>(found->second);
}

std::optional<std::string> ObjectActionState::acl(const std::string& bucket, const std::string& key) const {
  std::lock_guard lock(mutex_);
  const auto found = acl_.find({bucket, key});
  return found == acl_.end() ? std::nullopt : std::optional<std::string>(found->second);
}

std::optional<nlohmann::json> ObjectActionState::retention(const std::string& bucket, const std::string& key) const {
  std::lock_guard lock(mutex_);
  const auto found = retention_.find({bucket, key});
  return found == retention_.end() ? std::nullopt : std::optional<nlohmann::json>(found->second);
}

bool ObjectActionState::sealed(const std::string& bucket, const std::string& key) const {
  std::lock_guard lock(mutex_);
  return sealed_.contains({bucket, key});
}

// Gives nullopt once the session is closed, as closing erases its entry.
std::optional<std::string> ObjectActionState::turbo_token(const std::string& bucket, const std::string& key) const {
  std::lock_guard lock(mutex_);
  const auto found = turbo_.find({bucket, key});
  return found == turbo_.end() ? std::nullopt : std::optional<std::string>(found->second.token);
}

std::map<std::string, std::string> ObjectActionState::last_form() const {
  std::lock_guard lock(mutex_);
  return last_form_;
}

// The handlers share ownership of the router and, through it, of the state, so both outlive this
// call. The router holds only a reference to the fake, which must still exist whenever a handler
// runs.
std::shared_ptr<ObjectActionState> add_object_action_routes(FakeObjectService& fake) {
  auto state = std::make_shared<ObjectActionState>();
  auto router = std::make_shared<ObjectActionRouter>(ObjectActionRouter{fake, state});
  for (const char* method : {"GET", "PUT", "POST", "DELETE"}) {
    fake.on(method, ".*", [router](const ObjectRequest& request) { return router->serve(request); });
  }
  return state;
}

}  // namespace zib::testkit
