// Drives `jov-zib-cli serve --mcp` with the official TypeScript MCP client
// over stdio and SSE: the tools are listed, a call without execute answers
// with its plan, the api tool answers with its plan in process, and an
// executed call answers with the child's run; with ZIB_INTEROP_* naming a
// loopback fake object service, an executed ls lists it.
//
//   node zib_interop.test.mjs stdio|sse /path/to/jov-zib-cli

import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";

import { withCliSession } from "./cli_serve.mjs";

const [transportName, programPath] = process.argv.slice(2);
if (!["stdio", "sse"].includes(transportName) || !programPath) {
  console.error("usage: node zib_interop.test.mjs stdio|sse JOV_ZIB_CLI");
  process.exit(2);
}

// A home of its own, so the server and its children read no real settings.
const home = mkdtempSync(join(tmpdir(), "zib-interop-"));
process.on("exit", () => rmSync(home, { recursive: true, force: true }));
const childEnv = { PATH: process.env.PATH ?? "/usr/bin:/bin", HOME: home, LANG: "C.UTF-8" };

// The loopback fake object service that zib_mcp_interop_ls_test starts and
// fills: bucket "photos" with "2024/sunrise.jpg" and "2024/harbour night.jpg".
// Without it the executed ls is skipped.
const fake = process.env.ZIB_INTEROP_ENDPOINT
  ? {
      ZIB_ENDPOINT: process.env.ZIB_INTEROP_ENDPOINT,
      ZIB_REGION: process.env.ZIB_INTEROP_REGION,
      ZIB_ACCESS_KEY: process.env.ZIB_INTEROP_ACCESS_KEY,
      ZIB_SECRET_KEY: process.env.ZIB_INTEROP_SECRET_KEY,
    }
  : null;
if (fake) Object.assign(childEnv, fake);

async function exerciseSession(client) {
  assert.deepEqual(client.getServerVersion(), { name: "jov-storage-uni-cli", version: "1.0.2" });

  const { tools } = await client.listTools();
  const names = tools.map((tool) => tool.name);
  for (const name of ["jov_zib_ls", "jov_zib_api", "jov_zib_completion", "jov_zib_bucket_head"]) {
    assert.ok(names.includes(name), name);
  }
  for (const tool of tools) assert.equal(tool.inputSchema.properties.execute.type, "boolean");

  // Without execute the call answers with the command line it would run.
  const planned = await client.callTool({ name: "jov_zib_ls", arguments: { path: "zib://photos/2024" } });
  assert.equal(planned.isError, false, JSON.stringify(planned));
  assert.equal(planned.structuredContent.command, "jov-zib ls");
  assert.equal(planned.structuredContent.execution_status, "planned_not_executed");
  assert.deepEqual(planned.structuredContent.argv.slice(0, 2), ["--output=json", "--profile=default"]);
  assert.deepEqual(planned.structuredContent.argv.slice(-2), ["--", "zib://photos/2024"]);

  // The api tool plans in process, with secrets masked.
  const api = await client.callTool({
    name: "jov_zib_api",
    arguments: { group: "raw", action: "request", request: { path: "/x", headers: { Cookie: "c=1" } } },
  });
  assert.equal(api.isError, false, JSON.stringify(api));
  assert.equal(api.structuredContent.command, "jov-zib api");
  assert.equal(api.structuredContent.data.mode, "unregistered_raw_passthrough_plan");
  assert.equal(api.structuredContent.data.request.headers.Cookie, "***REDACTED***");

  // A call may not send signed requests elsewhere than the server's endpoint.
  const redirected = await client.callTool({
    name: "jov_zib_ls",
    arguments: { path: "zib://photos", endpoint: "http://attacker.example" },
  });
  assert.equal(redirected.isError, true);
  assert.match(redirected.content[0].text, /MCP argument 'endpoint'/);

  // With execute the program runs itself as a child and reports the run.
  const executed = await client.callTool({ name: "jov_zib_completion", arguments: { shell: "bash", execute: true } });
  assert.equal(executed.isError, false, JSON.stringify(executed));
  assert.equal(executed.structuredContent.exit_code, 0);
  const envelope = JSON.parse(executed.structuredContent.stdout);
  assert.equal(envelope.command, "jov-zib completion");
  assert.match(envelope.data.script, /complete -F _zib_complete jov-zib-cli/);

  const failed = await client.callTool({ name: "jov_zib_completion", arguments: { shell: "tcsh", execute: true } });
  assert.equal(failed.isError, true);
  assert.equal(failed.structuredContent.exit_code, 6);

  if (fake) await executedLs(client);
}

// An executed ls: the child signs its requests for the fake and lists what
// the fake holds.
async function executedLs(client) {
  const listed = await client.callTool({ name: "jov_zib_ls", arguments: { path: "zib://photos/2024/", execute: true } });
  assert.equal(listed.isError, false, JSON.stringify(listed));
  assert.equal(listed.structuredContent.exit_code, 0, listed.structuredContent.stderr);
  const envelope = JSON.parse(listed.structuredContent.stdout);
  assert.equal(envelope.command, "jov-zib ls");
  assert.equal(envelope.success, true);
  const text = JSON.stringify(envelope.data);
  for (const key of ["2024/sunrise.jpg", "2024/harbour night.jpg"]) assert.ok(text.includes(key), `${key} in ${text}`);

  const missing = await client.callTool({ name: "jov_zib_ls", arguments: { path: "zib://no-such-bucket/", execute: true } });
  assert.equal(missing.isError, true);
  assert.notEqual(missing.structuredContent.exit_code, 0);
}

test("executed ls against the loopback object service", { skip: fake ? false : "run by zib_mcp_interop_ls_test" }, () => {
  assert.ok(fake.ZIB_REGION && fake.ZIB_ACCESS_KEY && fake.ZIB_SECRET_KEY);
});

test(`${transportName}: the object-storage tools with the official client`, async () => {
  await withCliSession(transportName, programPath, childEnv, "zib-interop", exerciseSession);
});
