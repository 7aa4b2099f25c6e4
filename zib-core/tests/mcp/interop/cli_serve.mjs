// Starts a command set's `serve --mcp --transport sse` on a free loopback
// port and reads the URL and bearer token from its banner. Shared by the
// command sets' interop scripts.

import { spawn } from "node:child_process";
import { once } from "node:events";
import { createServer } from "node:net";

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
