// Starts a command set's `serve --mcp --transport sse` on a free loopback
// port and reads the URL and bearer token from its banner. Shared by the
// command sets' interop scripts.

import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { once } from "node:events";
import { createServer } from "node:net";

import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { SSEClientTransport } from "@modelcontextprotocol/sdk/client/sse.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

export async function freePort() {
  const server = createServer();
  server.listen(0, "127.0.0.1");
  await once(server, "listening");
  const { port } = server.address();
  server.close();
  await once(server, "close");
  return port;
}

export async function startCliSseServer(programPath, env) {
  const port = await freePort();
  const child = spawn(programPath, ["serve", "--mcp", "--transport", "sse", "--port", String(port)], {
    stdio: ["ignore", "ignore", "pipe"],
    env,
  });
  let banner = "";
  child.stderr.setEncoding("utf8");
  const pattern = /MCP SSE listening on (http:\/\/127\.0\.0\.1:\d+\/sse)\nAuthorization: Bearer ([A-Za-z0-9_-]{43})\n/;
  const match = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no banner: ${JSON.stringify(banner)}`)), 20000);
    child.stderr.on("data", (chunk) => {
      banner += chunk;
      const found = pattern.exec(banner);
      if (found) {
        clearTimeout(timer);
        resolve(found);
      }
    });
    child.on("exit", (code) => reject(new Error(`server ended with ${code}: ${banner}`)));
  });
  return { child, url: new URL(match[1]), token: match[2] };
}

// Connects the official client to `programPath serve --mcp` over "stdio" or
// "sse", runs `exercise(client)` and closes the session; over SSE,
// `afterSse(server)` may check the still running server, which is then
// stopped with Ctrl-C and must end cleanly.
export async function withCliSession(transportName, programPath, env, clientName, exercise, afterSse) {
  const client = new Client({ name: clientName, version: "1.0.0" });
  if (transportName === "stdio") {
    const transport = new StdioClientTransport({
      command: programPath,
      args: ["serve", "--mcp"],
      env,
      stderr: "pipe",
    });
    await client.connect(transport);
    try {
      await exercise(client);
    } finally {
      await client.close();
    }
    return;
  }
  const server = await startCliSseServer(programPath, env);
  try {
    const headers = { Authorization: `Bearer ${server.token}` };
    await client.connect(new SSEClientTransport(server.url, { requestInit: { headers } }));
    await exercise(client);
    await client.close();
    if (afterSse) await afterSse(server);
  } finally {
    const ended = once(server.child, "exit");
    server.child.kill("SIGINT");
    const [code] = await ended;
    assert.equal(code, 0, "Ctrl-C ends the server cleanly");
  }
}
