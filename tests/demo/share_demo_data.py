#!/usr/bin/env python3
"""Makes the demo data set of the default options once for a test run: the checks' calls of
tv2_demodata then copy it (TV2_DEMO_DATA_FROM) instead of writing it again.

    share_demo_data.py TV2_DEMODATA FOLDER

FOLDER is written afresh on every run, since the program may have changed since the last one.
When TV2_SHARED_DEMO_DATA names a folder (scripts/test.sh names one per run and empties it first),
the set is made there by the first build of the run that needs it, and FOLDER becomes a link to
it: the second build's checks use the first build's set. tests/demo/demo_check.py proves that the
generator of each build writes the same bytes.
"""
import os
import shutil
import subprocess
import sys


def remove(path):
    if os.path.islink(path) or os.path.isfile(path):
        os.remove(path)
    elif os.path.isdir(path):
        shutil.rmtree(path)


def make(tool, folder):
    """Writes the set beside FOLDER and moves it into place whole, so that a run stopped half-way
    leaves no set that looks made."""
    fresh = folder + ".new"
    remove(fresh)
    remove(folder + ".maker")
    subprocess.run([tool, fresh], check=True, env={k: v for k, v in os.environ.items() if k != "TV2_DEMO_DATA_FROM"})
    remove(folder)
    os.rename(fresh, folder)
    with open(folder + ".maker", "w", encoding="utf-8") as note:
        note.write(os.path.abspath(tool) + "\n")


def main():
    tool, folder = sys.argv[1], sys.argv[2]
    shared = os.environ.get("TV2_SHARED_DEMO_DATA", "")
    remove(folder)
    if not shared:
        make(tool, folder)
        print(f"share_demo_data: made {folder}")
        return 0
    shared = os.path.abspath(shared)
    if os.path.isdir(shared) and os.path.isfile(shared + ".maker"):
        with open(shared + ".maker", encoding="utf-8") as note:
            print(f"share_demo_data: {shared}, made by {note.read().strip()}")
    else:
        os.makedirs(os.path.dirname(shared), exist_ok=True)
        make(tool, shared)
        print(f"share_demo_data: made {shared}")
    os.symlink(shared, folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
