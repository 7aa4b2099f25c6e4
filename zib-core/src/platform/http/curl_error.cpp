/*
 * Sorts libcurl result codes into error kinds and answers two narrower questions about them. The
 * functions keep no state and see only the code, so make_error adds what the code cannot tell,
 * such as whether an answer had begun.
 */
#include "platform/http/curl_error.hpp"

namespace zib::platform::http_detail {

namespace {

// CURLE_TOO_LARGE of newer libcurl versions, which report an oversized
// header with it; older ones report CURLE_OUT_OF_MEMORY.
constexpr int kCurlTooLarge = 100;

}  // namespace

HttpErrorKind classify_curl_error(CURLcode code) {
  switch (code) {
    // This code covers time limits both before and after connecting; failure_stage separates them
    // by the connect time.
    case CURLE_OPERATION_TIMEDOUT:
      return HttpErrorKind::Timeout;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
      return HttpErrorKind::Connect;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return HttpErrorKind::Certificate;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
      return HttpErrorKind::Interrupted;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
      return HttpErrorKind::Malformed;
    default:
      return HttpErrorKind::Other;
  }
}

// Narrower than the Connect kind: a failed TLS handshake is left out, since the endpoint did
// accept a connection.
bool is_unreachable_endpoint(CURLcode code) {
  return code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY;
}

bool is_oversized_head(CURLcode code) {
  // Compared as an int because the libcurl headers in use may not define that code. A real memory
  // shortage matches too, so the caller must check that a status line arrived.
  return code == CURLE_OUT_OF_MEMORY || static_cast<int>(code) == kCurlTooLarge;
}

}  // namespace zib::platform::http_detail
