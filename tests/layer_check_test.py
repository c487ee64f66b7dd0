#!/usr/bin/env python3
"""The layer check on small trees of its own: each fault it must report, and
a tree without faults that it must pass. Run by CTest as layer_check_test."""
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layer_check  # noqa: E402


def make_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


# A clean tree: every include goes to the own room or downwards.
CLEAN = {
    "platform/bus.h": "#pragma once\n",
    "platform/machine.h": '#include "platform/bus.h"\n',
    "base/log.h": "#pragma once\n",
    "display/pages.h": '#include "base/log.h"\n',
    "drawing/primitives.cpp": '#include "display/pages.h"\n#include "platform/bus.h"\n',
    "panels/cursor.h": "#pragma once\n",
    "panels/cursor.cpp": '#include "panels/cursor.h"\n#include "drawing/primitives.h"\n',
    "drawing/primitives.h": "#pragma once\n",
    "frontends/common/png.h": '#include "platform/machine.h"\n',
}


class LayerCheckTest(unittest.TestCase):
    def faults(self, extra):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {**CLEAN, **extra})
            return layer_check.check(root)

    def test_a_clean_tree_passes(self):
        self.assertEqual(self.faults({}), [])

    def test_each_fault_is_named_with_file_and_line(self):
        cases = [
            ("upwards", {"drawing/ellipse.cpp": '// x\n#include "panels/cursor.h"\n'},
             "drawing/ellipse.cpp:2:", "higher layer"),
            ("same layer, other room", {"artgen/main.cpp": '#include "frontends/sdl/host.h"\n',
                                        "frontends/sdl/host.h": "#pragma once\n"},
             "artgen/main.cpp:1:", "same layer"),
            ("the program past bus.h and dos.h", {"display/crtc.cpp": '#include "platform/machine.h"\n'},
             "display/crtc.cpp:1:", "only through"),
            ("the PC reaching the program", {"platform/vga.cpp": '#include "base/log.h"\n'},
             "platform/vga.cpp:1:", "higher layer"),
            ("a file in no layer", {"panels/menu.cpp": '#include "tests/fixture.h"\n'},
             "panels/menu.cpp:1:", "in no layer"),
            ("a missing file", {"panels/menu.cpp": '#include "panels/gone.h"\n'},
             "panels/menu.cpp:1:", "does not exist"),
            ("a circle of units", {"panels/coord.h": "#pragma once\n",
                                   "panels/coord.cpp": '#include "panels/cursor.h"\n',
                                   "panels/cursor.cpp": '#include "panels/coord.h"\n'},
             "panels/coord: circle", "panels/cursor.cpp:1 includes \"panels/coord.h\""),
            ("upwards in angle brackets", {"drawing/ellipse.cpp": '#include <vector>\n#include <panels/cursor.h>\n'},
             "drawing/ellipse.cpp:2:", "higher layer"),
            ("the program past bus.h in angle brackets", {"display/crtc.cpp": "#include <platform/machine.h>\n"},
             "display/crtc.cpp:1:", "only through"),
            ("a missing file in angle brackets", {"panels/menu.cpp": "#include <panels/gone.h>\n"},
             "panels/menu.cpp:1:", "does not exist"),
            ("a path through ..", {"drawing/ellipse.cpp": '#include "display/../panels/cursor.h"\n'},
             "drawing/ellipse.cpp:1:", '".."'),
            ("a path out of the room", {"drawing/ellipse.cpp": '#include "../panels/cursor.h"\n'},
             "drawing/ellipse.cpp:1:", '".."'),
            ("a name without its room", {"drawing/ellipse.cpp": '#include "primitives.h"\n'},
             "drawing/ellipse.cpp:1:", "in no layer"),
            ("a circle of platform headers", {"platform/a.h": '#include "platform/b.h"\n',
                                              "platform/b.h": '#include "platform/a.h"\n'},
             "platform/a: circle", "platform/b.h:1"),
        ]
        for name, files, where, why in cases:
            with self.subTest(name):
                faults = self.faults(files)
                self.assertEqual(len(faults), 1, faults)
                self.assertTrue(faults[0].startswith(where), faults[0])
                self.assertIn(why, faults[0])

    def test_angle_brackets_of_other_libraries_and_downwards_pass(self):
        self.assertEqual(self.faults({"drawing/ellipse.cpp": "#include <vector>\n#include <gtest/gtest.h>\n"
                                                             "#include <SDL.h>\n#include <sys/stat.h>\n"
                                                             "#include <display/pages.h>\n"}), [])

    def test_platform_sources_may_reach_back_to_the_machine(self):
        # A device's source includes the machine that holds the device.
        self.assertEqual(self.faults({"platform/keyboard.h": "#pragma once\n",
                                      "platform/keyboard.cpp": '#include "platform/machine.h"\n',
                                      "platform/machine.h": '#include "platform/keyboard.h"\n'}), [])


if __name__ == "__main__":
    unittest.main()
