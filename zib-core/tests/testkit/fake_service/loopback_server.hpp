#pragma once

// The listening socket of a fake service on 127.0.0.1 and its connections:
// each accepted connection gets a thread of its own, which hands every
// request it reads to the service's function and writes the answer back,
// keeping the connection for further requests as HTTP/1.1 does.

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "testkit/fake_service/fake_http_service.hpp"
#include "testkit/fake_service/wire_answer.hpp"
#include "testkit/fake_service/wire_request.hpp"

namespace zib::testkit {

using WireHandler = std::function<FakeResponse(const WireRequest&)>;

class LoopbackServer {
 public:
  // Binds a free port of 127.0.0.1 and starts accepting; throws
  // std::runtime_error when no port can be bound.
  LoopbackServer(WireHandler handler, StallWait stall);
  // Stops.
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }

  // Stops accepting, cuts every open connection and waits for their
  // threads. Safe to call more than once.
  void stop();

 private:
  struct Connection {
    int fd = -1;
    std::thread thread;
    bool finished = false;
  };

  void accept_loop();
  void serve(Connection& connection);
  void reap_finished();

  WireHandler handler_;
  StallWait stall_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::thread acceptor_;

  std::mutex mutex_;
  bool stopping_ = false;
  std::list<Connection> connections_;
};

}  // namespace zib::testkit
