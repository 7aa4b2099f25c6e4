// Drives `jov-kelmor-cli serve --mcp` with the official TypeScript MCP
// client over stdio and SSE: the tools are listed, a call without execute
// answers with its plan, and an executed call answers with the child's run.
//
//   node kelmor_interop.test.mjs stdio|sse /path/to/jov-kelmor-cli

import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";

import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { SSEClientTransport } from "@modelcontextprotocol/sdk/client/sse.js";

import { withCliSession } from "./cli_serve.mjs";

const [transportName, programPath] = process.argv.slice(2);
if (!["stdio", "sse"].includes(transportName) || !programPath) {
  console.error("usage: node kelmor_interop.test.mjs stdio|sse JOV_KELMOR_CLI");
  process.exit(2);
}

// A home of its own, so the server and its children read no real settings.
const home = mkdtempSync(join(tmpdir(), "kelmor-interop-"));
process.on("exit", () => rmSync(home, { recursive: true, force: true }));
const childEnv = { PATH: process.env.PATH ?? "/usr/bin:/bin", HOME: home, LANG: "C.UTF-8" };

// A drive service to list, when the caller started one (the ls interop
// test starts the loopback fake and names it here): the server's children
// reach it through the KELMOR_ settings of an access-key profile.
const drive = process.env.KELMOR_INTEROP_ENDPOINT
  ? {
      target: process.env.KELMOR_INTEROP_LS_TARGET,
      files: (process.env.KELMOR_INTEROP_LS_FILES ?? "").split(",").filter((name) => name !== ""),
    }
  : null;
if (drive) {
  Object.assign(childEnv, {
    KELMOR_ENDPOINT: process.env.KELMOR_INTEROP_ENDPOINT,
    KELMOR_REGION: process.env.KELMOR_INTEROP_REGION,
    KELMOR_ACCESS_KEY: process.env.KELMOR_INTEROP_ACCESS_KEY,
    KELMOR_SECRET_KEY: process.env.KELMOR_INTEROP_SECRET_KEY,
    KELMOR_AUTH_MODE: "aksk",
  });
}

function newClient() {
  return new Client({ name: "kelmor-interop", version: "1.0.0" });
}

async function exerciseSession(client) {
  assert.deepEqual(client.getServerVersion(), { name: "kelmor-uni-cli", version: "1.0.2" });
  assert.deepEqual(client.getServerCapabilities(), { tools: {} });

  const { tools } = await client.listTools();
  // config and skill are offered as one tool per subcommand.
  assert.equal(tools.length, 24);
  assert.equal(tools[0].name, "jov_kelmor_cp");
  assert.equal(tools[23].name, "jov_kelmor_auth");
  const rm = tools.find((tool) => tool.name === "jov_kelmor_rm");
  assert.deepEqual(rm.annotations, { readOnlyHint: false, destructiveHint: true });
  assert.equal(rm.inputSchema.properties.confirm.type, "string");
  const ls = tools.find((tool) => tool.name === "jov_kelmor_ls");
  assert.deepEqual(ls.annotations, { readOnlyHint: true, destructiveHint: false });

  // Without execute the call answers with the command line it would run.
  const planned = await client.callTool({ name: "jov_kelmor_ls", arguments: { path: "kelmor://inst" } });
  assert.equal(planned.isError, false);
  assert.deepEqual(planned.structuredContent, {
    argv: ["--output=json", "--profile=default", "ls", "--", "kelmor://inst"],
    command: "jov-kelmor ls",
    execution_status: "planned_not_executed",
  });

  // With execute the program runs itself as a child and reports the run.
  const executed = await client.callTool({ name: "jov_kelmor_completion", arguments: { shell: "bash", execute: true } });
  assert.equal(executed.isError, false, JSON.stringify(executed));
  assert.equal(executed.structuredContent.exit_code, 0);
  assert.equal(executed.structuredContent.command, "jov-kelmor completion");
  const envelope = JSON.parse(executed.structuredContent.stdout);
  assert.equal(envelope.command, "jov-kelmor completion");
  assert.match(envelope.data.script, /complete -F _kelmor_complete jov-kelmor-cli/);

  // A failing child comes back as a failed call with its error envelope.
  const failed = await client.callTool({ name: "jov_kelmor_completion", arguments: { shell: "tcsh", execute: true } });
  assert.equal(failed.isError, true);
  assert.equal(failed.structuredContent.exit_code, 6);
  assert.match(failed.structuredContent.stderr, /unsupported completion shell 'tcsh'/);

  // An argument that would turn into an option is refused before anything runs.
  const refused = await client.callTool({
    name: "jov_kelmor_cp",
    arguments: { source: "--force", destination: "kelmor://i/s/a", execute: true },
  });
  assert.equal(refused.isError, true);
  assert.match(refused.content[0].text, /must not begin with '-'/);

  if (drive) {
    // An executed ls answers with the listing of the drive service.
    const listed = await client.callTool({ name: "jov_kelmor_ls", arguments: { path: drive.target, execute: true } });
    assert.equal(listed.isError, false, JSON.stringify(listed));
    assert.equal(listed.structuredContent.exit_code, 0, listed.structuredContent.stderr);
    assert.equal(listed.structuredContent.command, "jov-kelmor ls");
    const listing = JSON.parse(listed.structuredContent.stdout);
    assert.equal(listing.command, "jov-kelmor ls");
    assert.equal(listing.data.scope, "files");
    assert.equal(listing.data.target, drive.target);
    assert.deepEqual(listing.data.files.map((file) => file.FilePath), drive.files);
    assert.equal(listing.pagination.total_returned, drive.files.length + listing.data.folders.length);
  }
}

test(`${transportName}: the drive tools with the official client`, async () => {
  // Over SSE a client without the bearer token is turned away.
  const refusesAnonymous = async (server) => {
    await assert.rejects(newClient().connect(new SSEClientTransport(server.url)), /401|Unauthorized|Bearer/i);
  };
  await withCliSession(transportName, programPath, childEnv, "kelmor-interop", exerciseSession, refusesAnonymous);
});
