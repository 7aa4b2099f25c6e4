/*
 * Streams one ranged GET into the caller's RangeWriter through the replaying request executor.
 * Each attempt first runs the sink factory, then passes body chunks to the sink, and the consumer
 * checks the response before asking the writer to finish. Both closures share write_failure, which
 * carries a local disk error past the executor.
 */
#include "zib/src/handler/transfer/range_download.hpp"

#include <optional>

#include "zib/src/domain/core/request_execution.hpp"

namespace zib::jovzib::handler::transfer {

std::string range_header_value(std::uint64_t offset, std::uint64_t length) {
  // The last byte is inclusive, hence the minus one: offset 100 with length 50 gives
  // "bytes=100-149". A length of 0 has no such form.
  return "bytes=" + std::to_string(offset) + "-" + std::to_string(offset + length - 1);
}

HandlerResult<std::uint64_t> download_range_part(const infra::ZibClient& client, const RangeRequest& range,
                                                 handler_common::RangeWriter& writer) {
  domain::ReplayableObjectBytesRequest request;
  request.method = "GET";
  request.bucket = range.bucket;
  request.key = range.key;
  request.headers = {{"if-match", range.etag}, {"range", range_header_value(range.offset, range.length)}};

  std::optional<agent::CliError> write_failure;  // of the current attempt
  domain::ResponseConsumer<std::uint64_t> consumer;
  consumer.sink_for_attempt = [&](std::uint32_t) -> infra::ResponseSink {
    writer.restart();
    write_failure.reset();
    return [&](std::string_view chunk) -> platform::Expected<void, std::string> {
      // A sink can report only a string, so the full CliError stays in write_failure and later
      // chunks of the attempt are refused without touching the writer.
      if (write_failure) return platform::Unexpected(std::string("local write failed"));
      if (auto written = writer.write(chunk); !written) {
        write_failure = std::move(written).error();
        return platform::Unexpected(std::string("local write failed"));
      }
      return {};
    };
  };
  consumer.consume = [&](infra::ZibResponse response) -> HandlerResult<std::uint64_t> {
    auto checked = client.check_response(std::move(response));
    if (!checked) return platform::Unexpected(std::move(checked).error());
    if (write_failure) return platform::Unexpected(*write_failure);
    return writer.finish();
  };
  auto done = domain::send_object_request_with_consumer<std::uint64_t>(client, request, consumer);
  // The stored disk error replaces whatever error the request ended with, since the sink's short
  // text would hide the cause.
  if (!done && write_failure) return platform::Unexpected(std::move(*write_failure));
  return done;
}

}  // namespace zib::jovzib::handler::transfer
