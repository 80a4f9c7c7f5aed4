#!/usr/bin/env python3
"""Writes an input script that starts a run and steers the dog through the obstacle sets for a
given time, found by trying moves in the headless game: each step of 0.3 s either waits or
swipes, and is kept when the run is still going a fifth of a second after it (so a move is
tried only when waiting would end the run); when no move of a step survives, the step before
is tried with its next move. The game is reproducible, so the script
steers the same run in the window when the window steps fixed frames (the frame benchmark).

    scripts/steer_run.py BINARY DATA_DIR SEED SECONDS OUT

DATA_DIR is copied for every try (its save decides which lessons the run shows)."""
import json
import shutil
import subprocess
import sys
import tempfile

STEP = 18        # frames a step takes
LOOKAHEAD = 12   # frames the run must survive after a step: short, so a move is tried only when due
MOVES = ["", "swipe left", "swipe right", "swipe up", "swipe down"]
HEAD = "frames 2\nclick playButton\nframes 30\n"


def step_text(move):
    if not move:
        return f"frames {STEP}\n"
    return f"{move}\nframes {STEP - 6}\n"


def alive(binary, data_dir, seed, script):
    with tempfile.TemporaryDirectory() as tmp:
        data = f"{tmp}/data"
        shutil.copytree(data_dir, data)
        path = f"{tmp}/script.txt"
        with open(path, "w") as f:
            f.write(script + f"frames {LOOKAHEAD}\n")
        out = subprocess.run([binary, "--headless", "--data-dir", data, "--seed", str(seed), "--script", path,
                              "--state-json"], capture_output=True, text=True, check=True).stdout
    state = json.loads(out.strip().splitlines()[-1])
    return state["state"] == "Play" and state["swipeEnabled"] and not state["panel"]["shown"]


def main():
    binary, data_dir, seed, seconds, out = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4]), sys.argv[5]
    steps = int(seconds * 60 / STEP)
    chosen = []  # index into MOVES per step
    tries = 0
    while len(chosen) < steps:
        start = 0
        while True:
            found = None
            for i in range(start, len(MOVES)):
                tries += 1
                text = HEAD + "".join(step_text(MOVES[m]) for m in chosen) + step_text(MOVES[i])
                if alive(binary, data_dir, seed, text):
                    found = i
                    break
            if found is not None:
                chosen.append(found)
                print(f"step {len(chosen)}/{steps}: {MOVES[found] or 'wait'}", file=sys.stderr, flush=True)
                break
            if not chosen:
                sys.exit("steer_run.py: no way through from the start")
            start = chosen.pop() + 1  # back up one step and try its next move
    with open(out, "w") as f:
        f.write("# Frame benchmark input, written by scripts/steer_run.py: start a run (lessons done,\n"
                f"# seed {seed}) and steer the dog through the sets for {seconds:g} s of play.\n")
        f.write(HEAD + "".join(step_text(MOVES[m]) for m in chosen))
    print(f"{out}: {steps} steps, {tries} tries")


if __name__ == "__main__":
    main()
