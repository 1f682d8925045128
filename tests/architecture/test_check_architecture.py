#!/usr/bin/env python3
"""The layer check fails on an edge its table does not allow: a fixture tree
(fixtures/bad_edge) whose `high` includes and links `low` without naming it,
while the nested folder `high/inner` names `low` and passes."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "check_architecture.py")
FIXTURE = os.path.join(HERE, "fixtures", "bad_edge")


def run(*args):
    done = subprocess.run([sys.executable, CHECKER, *args], capture_output=True, text=True)
    return done.returncode, done.stdout.splitlines()


class BadEdge(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp()
        self.root = os.path.join(self.tree, "bad_edge")
        shutil.copytree(FIXTURE, self.root)
        self.edges = os.path.join(self.root, "link_edges.txt")

    def tearDown(self):
        shutil.rmtree(self.tree)

    def allow_high_to_use_low(self):
        table = os.path.join(self.root, "docs", "architecture.md")
        with open(table, encoding="utf-8") as f:
            text = f.read()
        with open(table, "w", encoding="utf-8") as f:
            f.write(text.replace("| uses nothing of ours | Qt Core |", "| uses the bottom | `low` |"))

    def test_an_include_the_table_does_not_allow_is_named(self):
        code, lines = run("includes", self.root)
        self.assertEqual(code, 1)
        self.assertEqual(lines, ["src/high/High.cpp: low/Low.h (src/high -> src/low is not in the table)"])

    def test_a_link_the_table_does_not_allow_is_named(self):
        code, lines = run("links", self.root, self.edges)
        self.assertEqual(code, 1)
        self.assertEqual(lines, ["high links low (src/high -> src/low is not in the table)"])

    def test_the_same_edges_pass_once_the_table_names_them(self):
        self.allow_high_to_use_low()
        self.assertEqual(run("includes", self.root), (0, []))
        self.assertEqual(run("links", self.root, self.edges), (0, []))

    def test_a_source_in_a_folder_without_a_row_is_named(self):
        os.makedirs(os.path.join(self.root, "server", "stray"))
        with open(os.path.join(self.root, "server", "stray", "Stray.cpp"), "w", encoding="utf-8") as f:
            f.write("int stray() { return 0; }\n")
        self.allow_high_to_use_low()
        code, lines = run("includes", self.root)
        self.assertEqual(code, 1)
        self.assertEqual(lines, ["server/stray/Stray.cpp: no row of docs/architecture.md holds its folder"])

    def test_a_link_to_a_target_no_row_builds_is_named(self):
        with open(self.edges, "w", encoding="utf-8") as f:
            f.write("low|src/low|\n")  # high and inner are no longer built
        code, lines = run("links", self.root, self.edges)
        self.assertEqual(code, 1)
        self.assertEqual(lines, ["docs/architecture.md: src/high names `high`, which the build does not make",
                                 "docs/architecture.md: src/high/inner names `inner`, which the build does not make"])

    def test_a_table_whose_rows_loop_is_refused(self):
        self.allow_high_to_use_low()
        table = os.path.join(self.root, "docs", "architecture.md")
        with open(table, encoding="utf-8") as f:
            text = f.read()
        with open(table, "w", encoding="utf-8") as f:
            f.write(text.replace("| the bottom | Qt Core |", "| the bottom | `inner` |"))
        code, lines = run("includes", self.root)
        self.assertEqual(code, 1)
        self.assertEqual(lines, ["docs/architecture.md: src/low reaches itself through the rows it links",
                                 "docs/architecture.md: src/high/inner reaches itself through the rows it links"])


if __name__ == "__main__":
    unittest.main()
