#!/usr/bin/env python3
"""The layer check on small trees of its own: an upward include, circles of folders and of files, and
a clean tree."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECK = Path(__file__).resolve().parent.parent.parent / "scripts" / "check-layers"


def check(files, side="src"):
    """Files named relative to the side's tree (src/ or ui/src/), or to the root with "/" first."""
    with tempfile.TemporaryDirectory() as root:
        tree = Path(root) / ("src" if side == "src" else "ui/src")
        for name, text in files.items():
            path = Path(root) / name[1:] if name.startswith("/") else tree / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        done = subprocess.run([sys.executable, str(CHECK), "--root", root, side],
                              capture_output=True, text=True)
        return done.returncode, done.stderr


class CheckLayers(unittest.TestCase):
    def test_a_clean_tree_passes(self):
        code, errors = check({
            "util/a.h": "",
            "platform/b.cpp": '#include "util/a.h"\n',
            "device/c.cpp": '#include "platform/b.h"\n#include "stress/d.h"\n',
            "stress/d.h": '#include "util/a.h"\n',
            "main.cpp": '#include "device/c.h"\n',
        })
        self.assertEqual((code, errors), (0, ""))

    def test_an_include_of_a_higher_layer_is_named_with_its_line(self):
        code, errors = check({"util/a.cpp": '#include <string>\n#include "lib/run_app.h"\n',
                              "lib/run_app.h": ""})
        self.assertEqual(code, 1)
        self.assertIn("src/util/a.cpp:2: uses lib/run_app.h, but util may not use lib", errors)

    def test_a_circle_within_one_layer_is_named(self):
        code, errors = check({"device/a.h": "", "device/a.cpp": '#include "deep/b.h"\n',
                              "deep/b.h": '#include "device/a.h"\n'})
        self.assertEqual(code, 1)
        self.assertIn("folders use each other in a circle: deep -> device (src/deep/b.h:1), "
                      "device -> deep (src/device/a.cpp:1)", errors)

    def test_files_of_one_folder_that_use_each_other_in_a_circle_are_named(self):
        # Headers that include each other, and page files whose type imports reach each other
        # through a folder inside the layer's.
        code, errors = check({"util/a.h": '#include "util/b.h"\n', "util/b.h": '#include "util/a.h"\n',
                              "util/b.cpp": '#include "util/b.h"\n'})
        self.assertEqual(code, 1)
        self.assertIn("files of one folder use each other in a circle: src/util/a.h -> src/util/b.h "
                      "(src/util/a.h:1), src/util/b.h -> src/util/a.h (src/util/b.h:1)", errors)
        code, errors = check({"frame/records.ts": "import type { CheckId } from './i18n/checks';\n",
                              "frame/i18n/checks.ts": "import {\n  type Check,\n} from '../records';\n"}, "ui")
        self.assertEqual(code, 1)
        self.assertIn("files of one folder use each other in a circle: ui/src/frame/i18n/checks.ts -> "
                      "ui/src/frame/records.ts (ui/src/frame/i18n/checks.ts:3), ui/src/frame/records.ts -> "
                      "ui/src/frame/i18n/checks.ts (ui/src/frame/records.ts:1)", errors)

    def test_files_of_one_folder_may_use_each_other_one_way(self):
        self.assertEqual(check({"util/a.h": '#include "util/b.h"\n', "util/a.cpp": '#include "util/a.h"\n',
                                "util/b.h": "", "util/b.cpp": '#include "util/b.h"\n#include "util/c.h"\n',
                                "util/c.h": ""}), (0, ""))
        self.assertEqual(check({"frame/a.ts": "import { b } from './b';\nimport { c } from './c';\n",
                                "frame/b.ts": "import type { C } from './c';\n", "frame/c.tsx": ""}, "ui"),
                         (0, ""))

    def test_a_folder_without_a_layer_is_named(self):
        code, errors = check({"gadgets/a.cpp": '#include "util/b.h"\n', "util/b.h": ""})
        self.assertEqual(code, 1)
        self.assertIn("src/gadgets/a.cpp:1: folder 'gadgets' has no layer", errors)

    def test_only_page_tests_import_from_outside_the_tree(self):
        answer = "import mac from '../../../tests/fixtures/answers/mac.json';\n"
        files = {"/tests/fixtures/answers/mac.json": "{}", "frame/a.ts": "", "mac/Page.test.tsx": answer,
                 "testing/fixtures.ts": answer}
        self.assertEqual(check(files, "ui"), (0, ""))
        code, errors = check({**files, "mac/Page.tsx": answer}, "ui")
        self.assertEqual(code, 1)
        self.assertIn("ui/src/mac/Page.tsx:1: imports ../../../tests/fixtures/answers/mac.json from "
                      "outside the tree, which only tests may", errors)


if __name__ == "__main__":
    unittest.main()
