"""Replays a trace written by `vexel --trace=FILE` and checks that it tells consistent games.

Usage: check_trace.py TRACE [RESTORED_TRACE]
A trace may hold many games: a game over is followed by a continue (half the tiles freed as a run
of consecutive arrivals, then a new deal), a restart (empty board, score 0, then a new deal) or the
end of the run. Scene changes name the scene shown (1 the splash, 2 the game, 3 the menu); they
do not change the game, but a finished game left for the menu is restarted when the game scene
shows again. With a second trace (a later run on the
same data directory), its "restore" line must bring back exactly what the first trace's "quit"
line saved. Prints what it counted; exits 1 with a message on the first problem.
"""
import json
import sys


def fail(message):
    print(message)
    sys.exit(1)


def blocks_of(event):
    return [(b["blockType"], b["angle"], b["colour"]) for b in event["blocks"]]


def replay(path):
    events = [json.loads(line) for line in open(path, encoding="utf-8") if line.strip()]
    if not events:
        fail("empty trace " + path)
    counts = {"drops": 0, "games over": 0, "continues": 0, "restarts": 0, "scene changes": 0}
    occupied = set()
    # The board's tiles in order of arrival; unknown (None) after a restore, whose cells come
    # in board order.
    arrivals = []
    vanishing = set()  # cells of lines completed by a drop whose wave has not ended yet
    offer = []
    score = 0
    over = False
    first = events[0]
    if first["event"] == "deal":
        offer = blocks_of(first)
    elif first["event"] == "restore":
        occupied = {tuple(c) for c in first["cells"]}
        arrivals = None
        offer = blocks_of(first)
        score = first["score"]
    elif first["event"] == "scene":
        counts["scene changes"] += 1
    else:
        fail("the trace must open with a deal, a restore or a scene, not " + first["event"])
    for event in events[1:]:
        kind = event["event"]
        if kind == "deal":
            if offer:
                fail("a deal while blocks were still on offer: %s" % offer)
            if over:
                fail("a deal while the game is over, without a continue or a restart")
            offer = blocks_of(event)
            if len(offer) != 3 or len({b[0] for b in offer}) != 3 or len({b[2] for b in offer}) != 3:
                fail("a deal must offer three different shapes in three colours: %s" % offer)
        elif kind == "restore":
            if occupied or offer:
                fail("a restore in the middle of a game")
            occupied = {tuple(c) for c in event["cells"]}
            arrivals = None
            offer = blocks_of(event)
            score = event["score"]
        elif kind == "drop":
            if over:
                fail("a drop after the game was over")
            block = (event["blockType"], event["angle"], event["colour"])
            if block not in offer:
                fail("dropped %s, which was not on offer %s" % (block, offer))
            offer.remove(block)
            cells = [tuple(c) for c in event["cells"]]
            for cell in cells:
                if cell in occupied or not (0 <= cell[0] < 10 and 0 <= cell[1] < 10):
                    fail("drop onto a taken or missing cell %s" % (cell,))
                occupied.add(cell)
                if arrivals is not None:
                    arrivals.append(cell)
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
            counts["drops"] += 1
        elif kind == "cleared":
            for cell in event["cells"]:
                if tuple(cell) not in occupied:
                    fail("cleared a free cell %s" % cell)
                occupied.discard(tuple(cell))
                if arrivals is not None:
                    arrivals.remove(tuple(cell))
                vanishing.discard(tuple(cell))
        elif kind == "gameover":
            if over:
                fail("a second game over without a continue or a restart")
            remaining = blocks_of(event)
            if remaining != offer:
                fail("game over with %s on offer, expected %s" % (remaining, offer))
            if event["score"] != score:
                fail("game over with score %d, replay says %d" % (event["score"], score))
            over = True
            counts["games over"] += 1
        elif kind == "continue":
            if not over:
                fail("a continue while the game was not over")
            freed = [tuple(c) for c in event["freed"]]
            if len(freed) != len(occupied) // 2:
                fail("a continue freed %d of %d tiles, expected half" % (len(freed), len(occupied)))
            if arrivals is not None and freed:
                start = arrivals.index(freed[0]) if freed[0] in arrivals else -1
                if start < 0 or arrivals[start:start + len(freed)] != freed:
                    fail("a continue freed %s, not a run of consecutive arrivals" % freed)
                arrivals = arrivals[:start] + arrivals[start + len(freed):]
            for cell in freed:
                if cell not in occupied:
                    fail("a continue freed the free cell %s" % (cell,))
                occupied.discard(cell)
            offer = []  # replaced by the deal that follows
            over = False
            counts["continues"] += 1
        elif kind == "restart":
            # A wave cut short by the restart ends with the board emptied, not with a clearing.
            occupied = set()
            vanishing = set()
            arrivals = []
            offer = []
            score = 0
            over = False
            counts["restarts"] += 1
        elif kind == "scene":
            if event["scene"] not in (1, 2, 3):
                fail("a change to the unknown scene %s" % event["scene"])
            counts["scene changes"] += 1
        elif kind == "quit":
            # A game on may still end unsaved, when its save could not be made.
            if event["saved"] and over:
                fail("quit saved=true while the game was over")
            # A save during a wave keeps the board as it will be once the wave has ended.
            expected = occupied - vanishing if event["saved"] else occupied
            if {tuple(c) for c in event["cells"]} != expected:
                fail("the quit state's cells differ from the replayed board")
            if event["score"] != score:
                fail("quit with score %d, replay says %d" % (event["score"], score))
            if blocks_of(event) != offer:
                fail("quit with %s on offer, replay says %s" % (blocks_of(event), offer))
        else:
            fail("unknown event " + kind)
    return events, counts


def state(event):
    return {key: event[key] for key in ("score", "cells", "blocks")}


events, counts = replay(sys.argv[1])
print(", ".join("%s %d" % (name, count) for name, count in counts.items()))
if len(sys.argv) > 2:
    quit_line = events[-1]
    if quit_line["event"] != "quit" or not quit_line["saved"]:
        fail("the first run did not end with a saved quit")
    restored, _ = replay(sys.argv[2])
    restores = [event for event in restored if event["event"] == "restore"]
    if not restores:
        fail("the second run did not restore the game")
    if state(restores[0]) != state(quit_line):
        fail("restored %s, saved %s" % (state(restores[0]), state(quit_line)))
