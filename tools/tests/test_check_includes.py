"""The include checker finds includes that run the wrong way, and only those."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import check_includes  # noqa: E402


class IncludeRules(unittest.TestCase):
    def tree(self, files):
        root = tempfile.mkdtemp()
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        return root

    def test_reports_each_wrong_way_include_with_its_place(self):
        root = self.tree({
            "view/Layer.cpp": '#include "base/Geometry.h"\n#include "window/ReaderWindow.h"\n',
            "document/Book.cpp": '#include <windows.h>\n#include "audio/Lock.h"\n',
            "audio/Player.cpp": '#include "view/TextLayer.h"\n',
            "base/Lock.h": '#include "resources/resource.h"\n',
        })
        self.assertEqual(sorted(check_includes.wrong_way(root)), [
            "audio/Player.cpp:1: audio includes view/TextLayer.h",
            "base/Lock.h:1: base includes resources/resource.h",
            "document/Book.cpp:2: document includes audio/Lock.h",
            "view/Layer.cpp:2: view includes window/ReaderWindow.h",
        ])

    def test_accepts_includes_down_the_layers_and_outside_headers(self):
        root = self.tree({
            "edition/Pages.cpp": '#include "window/ReaderWindow.h"\n#include "resources/resource.h"\n',
            "window/Main.cpp": '#include "audio/Player.h"\n#include "view/Layer.h"\n#include "Local.h"\n',
            "audio/Player.cpp": '#include "document/Segment.h"\n#include "SegmentBlockFillers.h"\n',
        })
        self.assertEqual(check_includes.wrong_way(root), [])

    def test_reports_a_library_that_links_other_folders_than_its_includes_reach(self):
        layers = {
            "base": "", "document": "base", "view": "document", "audio": "document",
            "window": "view audio", "edition": "window",
        }
        build = "".join("set(%s_STANDS_ON %s)\n" % item for item in layers.items())
        self.assertEqual(check_includes.link_mismatches(self.tree({"CMakeLists.txt": build})), [])
        wrong = build.replace("set(audio_STANDS_ON document)", "set(audio_STANDS_ON view)")
        wrong = wrong.replace("set(edition_STANDS_ON window)\n", "")
        self.assertEqual(check_includes.link_mismatches(self.tree({"CMakeLists.txt": wrong})), [
            "CMakeLists.txt: audio links audio base document view, its includes reach audio base document",
            "CMakeLists.txt: edition links edition, its includes reach audio base document edition view window",
        ])

    def test_the_project_itself_keeps_the_rules(self):
        root = os.path.join(os.path.dirname(__file__), "..", "..")
        self.assertEqual(check_includes.wrong_way(root), [])
        self.assertEqual(check_includes.link_mismatches(root), [])


if __name__ == "__main__":
    unittest.main()
