"""Replays a trace written by `vexel --trace=FILE` and checks that it tells a consistent game.

Usage: check_trace.py TRACE [RESTORED_TRACE]
With a second trace (a later run on the same data directory), its "restore" line must bring back
exactly what the first trace's "quit" line saved. Exits 1 with a message on the first problem.
"""
import json
import sys


def fail(message):
    print(message)
    sys.exit(1)


def replay(path):
    # Scene changes say where the player was; they do not change the game.
    events = [json.loads(line) for line in open(path, encoding="utf-8") if line.strip()]
    events = [e for e in events if e["event"] != "scene"]
    if not events:
        fail("empty trace " + path)
    occupied = set()
    vanishing = set()  # cells of lines completed by a drop whose wave has not ended yet
    offer = []
    score = 0
    drops = 0
    first = events[0]
    if first["event"] == "deal":
        offer = [(b["blockType"], b["angle"], b["colour"]) for b in first["blocks"]]
    elif first["event"] == "restore":
        occupied = {tuple(c) for c in first["cells"]}
        offer = [(b["blockType"], b["angle"], b["colour"]) for b in first["blocks"]]
        score = first["score"]
    else:
        fail("the trace must open with a deal or a restore, not " + first["event"])
    for event in events[1:]:
        kind = event["event"]
        if kind == "deal":
            if offer:
                fail("a deal while blocks were still on offer: %s" % offer)
            offer = [(b["blockType"], b["angle"], b["colour"]) for b in event["blocks"]]
            if len(offer) != 3 or len({b[0] for b in offer}) != 3 or len({b[2] for b in offer}) != 3:
                fail("a deal must offer three different shapes in three colours: %s" % offer)
        elif kind == "drop":
            block = (event["blockType"], event["angle"], event["colour"])
            if block not in offer:
                fail("dropped %s, which was not on offer %s" % (block, offer))
            offer.remove(block)
            cells = [tuple(c) for c in event["cells"]]
            for cell in cells:
                if cell in occupied or not (0 <= cell[0] < 10 and 0 <= cell[1] < 10):
                    fail("drop onto a taken or missing cell %s" % (cell,))
                occupied.add(cell)
            rows = [y for y in range(10) if all((x, y) in occupied for x in range(10))]
            columns = [x for x in range(10) if all((x, y) in occupied for y in range(10))]
            touched_rows = sorted({c[1] for c in cells} & set(rows))
            touched_columns = sorted({c[0] for c in cells} & set(columns))
            if sorted(event["rows"]) != touched_rows or sorted(event["columns"]) != touched_columns:
                fail("lines reported %s %s, board says %s %s" % (event["rows"], event["columns"],
                                                                  touched_rows, touched_columns))
            lines = len(touched_rows) + len(touched_columns)
            vanishing |= {(x, y) for y in touched_rows for x in range(10)}
            vanishing |= {(x, y) for x in touched_columns for y in range(10)}
            points = len(cells) + 10 * lines * (lines + 1) // 2
            if event["points"] != points:
                fail("drop scored %d, expected %d" % (event["points"], points))
            score += points
            if event["score"] != score:
                fail("score after the drop %d, expected %d" % (event["score"], score))
            drops += 1
        elif kind == "cleared":
            for cell in event["cells"]:
                if tuple(cell) not in occupied:
                    fail("cleared a free cell %s" % cell)
                occupied.discard(tuple(cell))
                vanishing.discard(tuple(cell))
        elif kind == "gameover":
            remaining = [(b["blockType"], b["angle"], b["colour"]) for b in event["blocks"]]
            if remaining != offer:
                fail("game over with %s on offer, expected %s" % (remaining, offer))
        elif kind == "quit":
            # A save during a wave keeps the board as it will be once the wave has ended.
            expected = occupied - vanishing if event["saved"] else occupied
            if {tuple(c) for c in event["cells"]} != expected:
                fail("the quit state's cells differ from the replayed board")
            if event["score"] != score:
                fail("quit with score %d, replay says %d" % (event["score"], score))
            blocks = [(b["blockType"], b["angle"], b["colour"]) for b in event["blocks"]]
            if blocks != offer:
                fail("quit with %s on offer, replay says %s" % (blocks, offer))
        elif kind != "restore":
            fail("unknown event " + kind)
    return events, drops


def state(event):
    return {key: event[key] for key in ("score", "cells", "blocks")}


events, drops = replay(sys.argv[1])
print("drops %d" % drops)
if len(sys.argv) > 2:
    quit_line = events[-1]
    if quit_line["event"] != "quit" or not quit_line["saved"]:
        fail("the first run did not end with a saved quit")
    restored, _ = replay(sys.argv[2])
    if restored[0]["event"] != "restore":
        fail("the second run did not restore the game")
    if state(restored[0]) != state(quit_line):
        fail("restored %s, saved %s" % (state(restored[0]), state(quit_line)))
