// Drives `zib-cli serve --mcp` with the official TypeScript MCP client over
// stdio or SSE: the nineteen tools are listed with their hints, a call
// without execute answers with its plan, an executed ls runs zib-cli as a
// child against the object service that QAVR_ZIB_ENDPOINT names (the
// loopback fake the launching test started, holding bkt/interop/hello.txt),
// and calls that would delete or redirect are refused.
//
//   node zibcli_interop.test.mjs stdio|sse /path/to/zib-cli

import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";

import { withCliSession } from "./cli_serve.mjs";

const [transportName, programPath] = process.argv.slice(2);
if (!["stdio", "sse"].includes(transportName) || !programPath || !process.env.QAVR_ZIB_ENDPOINT) {
  console.error("usage: QAVR_ZIB_ENDPOINT=... node zibcli_interop.test.mjs stdio|sse ZIB_CLI");
  process.exit(2);
}

// A home of its own, so the server and its children read no real settings;
// the object service and its keys come from the launching test.
const home = mkdtempSync(join(tmpdir(), "zibcli-interop-"));
process.on("exit", () => rmSync(home, { recursive: true, force: true }));
const childEnv = { PATH: process.env.PATH ?? "/usr/bin:/bin", HOME: home, LANG: "C.UTF-8" };
for (const [name, value] of Object.entries(process.env)) {
  if (name.startsWith("QAVR_ZIB_") && !name.startsWith("QAVR_ZIB_MCP_")) childEnv[name] = value;
}

function text(result) {
  return result.content.map((part) => part.text ?? "").join("");
}

async function exerciseSession(client) {
  assert.deepEqual(client.getServerVersion(), { name: "zib-cli", version: "1.0.2" });

  const { tools } = await client.listTools();
  // config and skill are offered as one tool per subcommand.
  assert.equal(tools.length, 22);
  assert.equal(tools[0].name, "zib_cp");
  assert.equal(tools[21].name, "zib_doctor");
  const byName = Object.fromEntries(tools.map((tool) => [tool.name, tool]));
  assert.equal(byName.zib_rm.annotations.destructiveHint, true);
  assert.equal(byName.zib_rm.annotations.readOnlyHint, false);
  assert.equal(byName.zib_ls.annotations.readOnlyHint, true);
  assert.deepEqual(byName.zib_cp.inputSchema.required, ["source", "destination"]);
  assert.equal(byName.zib_ls.inputSchema.properties["max-keys"].type, "integer");

  // Without execute the call answers with the command line it would run.
  const planned = await client.callTool({ name: "zib_ls", arguments: { path: "zib://bkt/interop/" } });
  assert.equal(planned.isError, false, JSON.stringify(planned));
  const plan = JSON.parse(text(planned));
  assert.equal(plan.command, "zib ls");
  assert.equal(plan.execution_status, "planned_not_executed");
  assert.deepEqual(plan.argv.slice(0, 2), ["--output=json", "--profile=default"]);
  assert.deepEqual(plan.argv.slice(-3), ["ls", "--", "zib://bkt/interop/"]);

  // With execute zib-cli runs itself against the object service.
  const executed = await client.callTool({
    name: "zib_ls",
    arguments: { path: "zib://bkt/interop/", execute: true },
  });
  assert.equal(executed.isError, false, JSON.stringify(executed));
  const run = JSON.parse(text(executed));
  assert.equal(run.exit_code, 0, run.stderr);
  const envelope = JSON.parse(run.stdout);
  assert.equal(envelope.command, "zib ls");
  assert.match(run.stdout, /interop\/hello\.txt/);

  // A delete runs as the command does: force alone is not enough without a
  // terminal, the exact confirm target lets it run.
  const unconfirmed = await client.callTool({
    name: "zib_rm",
    arguments: { path: "zib://bkt/interop/hello.txt", force: true, execute: true },
  });
  assert.equal(unconfirmed.isError, true);
  const refused = JSON.parse(text(unconfirmed));
  assert.equal(refused.exit_code, 6, refused.stderr);
  assert.match(refused.stderr, /requires --confirm zib:\/\/bkt\/interop\/hello\.txt/);
  const removed = await client.callTool({
    name: "zib_rm",
    arguments: { path: "zib://bkt/interop/hello.txt", force: true, confirm: "zib://bkt/interop/hello.txt", execute: true },
  });
  assert.equal(removed.isError, false, JSON.stringify(removed));
  assert.equal(JSON.parse(text(removed)).exit_code, 0);

  // A call may not send signed requests elsewhere than the server's endpoint.
  const redirected = await client.callTool({
    name: "zib_ls",
    arguments: { path: "zib://bkt/", endpoint: "http://attacker.example", execute: true },
  });
  assert.equal(redirected.isError, true);
  assert.match(text(redirected), /MCP argument 'endpoint'/);

  const serve = await client.callTool({ name: "zib_serve", arguments: { execute: true } });
  assert.equal(serve.isError, true);
  assert.match(text(serve), /zib_serve MCP tool only supports planning/);
}

test(`${transportName}: the compatibility tools with the official client`, async () => {
  await withCliSession(transportName, programPath, childEnv, "zibcli-interop", exerciseSession);
});
