// Drives mcp_test_server with the official TypeScript MCP client, the way
// agents' tools connect to it.
//
//   node interop.test.mjs stdio|sse /path/to/mcp_test_server

import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { once } from "node:events";
import { test } from "node:test";

import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { SSEClientTransport } from "@modelcontextprotocol/sdk/client/sse.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const [transportName, serverPath] = process.argv.slice(2);
if (!["stdio", "sse"].includes(transportName) || !serverPath) {
  console.error("usage: node interop.test.mjs stdio|sse SERVER");
  process.exit(2);
}

function newClient() {
  return new Client({ name: "zib-interop", version: "1.0.0" });
}

function toolNamed(tools, name) {
  const tool = tools.find((candidate) => candidate.name === name);
  assert.ok(tool, `tool ${name} is listed`);
  return tool;
}

// The checks every transport must pass once connected.
async function exerciseSession(client) {
  assert.deepEqual(client.getServerVersion(), { name: "mcp-test-server", version: "1.0.2" });
  assert.deepEqual(client.getServerCapabilities(), { tools: {} });
  assert.match(client.getInstructions(), /^ZIB unified CLI exposed as MCP tools\./);

  const { tools, nextCursor } = await client.listTools();
  assert.equal(nextCursor, undefined);
  assert.deepEqual(
    tools.map((tool) => tool.name),
    ["echo", "sleep", "fail", "reject", "noisy", "write_item", "remove_item", "bare", "run_print"],
  );
  assert.deepEqual(toolNamed(tools, "echo").annotations, { readOnlyHint: true, destructiveHint: false });
  assert.deepEqual(toolNamed(tools, "write_item").annotations, { readOnlyHint: false, destructiveHint: false });
  assert.deepEqual(toolNamed(tools, "remove_item").annotations, { readOnlyHint: false, destructiveHint: true });
  assert.deepEqual(toolNamed(tools, "bare").inputSchema, { type: "object" });

  const echoed = await client.callTool({ name: "echo", arguments: { text: "héllo" } });
  assert.equal(echoed.isError, false);
  assert.deepEqual(echoed.structuredContent, { echo: { text: "héllo" } });
  assert.deepEqual(echoed.content, [{ type: "text", text: '{"echo":{"text":"héllo"}}' }]);

  const failed = await client.callTool({ name: "fail", arguments: {} });
  assert.equal(failed.isError, true);
  assert.equal(failed.structuredContent, undefined);
  assert.deepEqual(failed.content, [{ type: "text", text: "Validation error: fail was asked to fail" }]);

  const rejected = await client.callTool({ name: "reject" });
  assert.equal(rejected.isError, true);
  assert.deepEqual(rejected.structuredContent, { rejected: true });

  await assert.rejects(client.callTool({ name: "Echo", arguments: {} }), (error) => {
    assert.equal(error.code, -32602);
    assert.match(error.message, /unknown tool 'Echo'/);
    return true;
  });

  // Calls in flight together: the quick one is not held up by the slow one.
  const started = Date.now();
  const slow = client.callTool({ name: "sleep", arguments: { ms: 800 } });
  const quick = await client.callTool({ name: "echo", arguments: {} });
  assert.equal(quick.isError, false);
  assert.ok(Date.now() - started < 700, "the quick call came back first");
  assert.deepEqual((await slow).structuredContent, { slept_ms: 800 });

  await client.ping();
}

// Starts the SSE server on a free port and reads its banner.
async function startSseServer() {
  const child = spawn(serverPath, ["sse", "--port", "0"], { stdio: ["ignore", "ignore", "pipe"] });
  let banner = "";
  child.stderr.setEncoding("utf8");
  const pattern = /^MCP SSE listening on (http:\/\/127\.0\.0\.1:\d+\/sse)\nAuthorization: Bearer ([A-Za-z0-9_-]{43})\n/;
  const match = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no banner: ${JSON.stringify(banner)}`)), 10000);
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

function sseTransport(url, token) {
  const headers = token ? { Authorization: `Bearer ${token}` } : {};
  return new SSEClientTransport(url, { requestInit: { headers } });
}

if (transportName === "stdio") {
  test("stdio: list tools and call them with the official client", async () => {
    const transport = new StdioClientTransport({ command: serverPath, args: ["stdio"], stderr: "pipe" });
    const client = newClient();
    await client.connect(transport);
    try {
      await exerciseSession(client);
    } finally {
      await client.close();
    }
  });
} else {
  test("sse: list tools and call them with the bearer token", async () => {
    const server = await startSseServer();
    try {
      const client = newClient();
      await client.connect(sseTransport(server.url, server.token));
      await exerciseSession(client);
      await client.close();

      // Without the token, or with another one, the client cannot connect.
      await assert.rejects(newClient().connect(sseTransport(server.url, null)), /401|Unauthorized|Bearer/i);
      await assert.rejects(
        newClient().connect(sseTransport(server.url, "A".repeat(43))),
        /401|Unauthorized|Bearer/i,
      );
    } finally {
      const ended = once(server.child, "exit");
      server.child.kill("SIGINT");
      const [code] = await ended;
      assert.equal(code, 0, "Ctrl-C ends the server cleanly");
    }
  });
}
