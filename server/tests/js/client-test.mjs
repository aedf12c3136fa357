// The official JavaScript client of the API against kestrix-server: a device login, a
// refresh, the player's storage object written and read back, a score, the top records and
// the rows around the player. Exits non-zero on the first mismatch.
import { createRequire } from "node:module";
import assert from "node:assert/strict";

const [, , moduleDir, port, serverKey] = process.argv;
const require = createRequire(moduleDir + "/");
const nakama = require("@heroiclabs/nakama-js");

const client = new nakama.Client(serverKey, "127.0.0.1", port, false, 5000);
const deviceId = "js-client-" + Math.random().toString(16).slice(2).padEnd(16, "0");

let session = await client.authenticateDevice(deviceId, true, "jsplayer");
assert.equal(session.created, true);
assert.equal(session.username, "jsplayer");
assert.ok(session.user_id, "the token carries the player's id");
assert.ok(session.expires_at > Date.now() / 1000);

const again = await client.authenticateDevice(deviceId, true);
assert.equal(again.created, false);
assert.equal(again.user_id, session.user_id);

const before = session.token;
session = await client.sessionRefresh(session);
assert.notEqual(session.token, before);
assert.equal(session.user_id, again.user_id);

const account = await client.getAccount(session);
assert.equal(account.user.id, session.user_id);

const record = { totalMoney: 1234.9, currentMoney: 10, listOwn: [{ currency: 1, num: 1 }] };
const acks = await client.writeStorageObjects(session, [
  { collection: "user_data", key: "player_data", value: record, permission_read: 1, permission_write: 1 },
]);
assert.equal(acks.acks.length, 1);
const read = await client.readStorageObjects(session, {
  object_ids: [{ collection: "user_data", key: "player_data", user_id: session.user_id }],
});
assert.deepEqual(read.objects[0].value, record);
assert.equal(read.objects[0].version, acks.acks[0].version);

// A stale version is refused with 409.
await assert.rejects(
  client.writeStorageObjects(session, [{ collection: "user_data", key: "player_data", value: {}, version: "stale" }]),
  (response) => response.status === 409,
);

const written = await client.writeLeaderboardRecord(session, "player_cash", { score: 1234 });
assert.equal(written.score, 1234);
assert.ok(written.rank >= 1);

const top = await client.listLeaderboardRecords(session, "player_cash", undefined, 20);
assert.ok(top.records.some((r) => r.owner_id === session.user_id && r.score === 1234));
assert.equal(top.records[0].rank, 1);

const around = await client.listLeaderboardRecordsAroundOwner(session, "player_cash", session.user_id, 5);
assert.ok(around.records.some((r) => r.owner_id === session.user_id));

assert.equal(await client.sessionLogout(session, session.token, session.refresh_token), true);
await assert.rejects(client.getAccount(session), (response) => response.status === 401);

console.log("js client: 1 passed, 0 failed");
