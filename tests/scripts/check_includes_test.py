"""The include check passes a tree whose files include only what their libraries link,
and fails, naming file and line, on each include that reaches past that: above its
library, through another library's private link, from a header held to a lower library
of its folder, or from a test's helper header. A library's source that a test program
compiles as well is held to its library, not to that program.

The fixture is a small CMake project, configured once with the project's own
cmake/link_graph.cmake, so the graph the check reads is the one CMake writes.

  check_includes_test.py <source tree> <cmake> <C++ compiler>
"""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = CMAKE = CXX = None

PROJECT = """cmake_minimum_required(VERSION 3.25)
project(include_fixture LANGUAGES CXX)
add_library(low STATIC src/low/low.cpp)
add_library(mid STATIC src/mid/mid.cpp)
target_link_libraries(mid PUBLIC low)
add_library(side STATIC src/side/side.cpp)
target_link_libraries(side PRIVATE low)
add_library(top STATIC src/top/top.cpp)
target_link_libraries(top PRIVATE mid side)
add_library(user STATIC src/user/user.cpp)
target_link_libraries(user PUBLIC side)
# Two libraries in one folder: the plain records, and the client above them.
add_library(records STATIC src/lookup/records.cpp)
target_link_libraries(records PUBLIC low)
add_library(lookup STATIC src/lookup/client.cpp)
target_link_libraries(lookup PUBLIC records mid)
add_library(support STATIC tests/support/support.cpp)
add_executable(top_tests tests/top/top_test.cpp)
target_link_libraries(top_tests PRIVATE top support)
add_executable(low_tests tests/low/low_test.cpp)
target_link_libraries(low_tests PRIVATE low)
# A program that compiles a library's source itself, linking nothing.
add_executable(top_fuzz tests/fuzz/top_fuzz.cpp src/top/top.cpp)
include({graph})
"""

# Every include here is allowed.
TREE = {
    "src/low/low.h": "",
    "src/low/low.cpp": '#include "low/low.h"\n',
    "src/mid/mid.h": '#include "low/low.h"\n',
    "src/mid/mid.cpp": '#include "mid/mid.h"\n',
    "src/side/side.h": "",
    "src/side/side.cpp": '#include "side/side.h"\n#include "low/low.h"\n',
    "src/top/top.h": "",
    "src/top/top.cpp": '#include "top/top.h"\n#include "mid/mid.h"\n#include "low/low.h"\n#include "side/side.h"\n',
    "src/user/user.h": "",
    "src/user/user.cpp": '#include "user/user.h"\n#include "side/side.h"\n',
    "src/lookup/result.h": '#include "low/low.h"\n',
    "src/lookup/records.h": '#include "lookup/result.h"\n',
    "src/lookup/records.cpp": '#include "lookup/records.h"\n',
    "src/lookup/client.h": '#include "lookup/records.h"\n#include "mid/mid.h"\n',
    "src/lookup/client.cpp": '#include "lookup/client.h"\n#include <vector>\n#include "generated/table.h"\n',
    "tests/support/support.h": "",
    "tests/support/support.cpp": '#include "support/support.h"\n',
    "tests/top/top_fixture.h": '#include "support/support.h"\n#include "top/top.h"\n',
    "tests/top/top_test.cpp": '#include "top/top_fixture.h"\n#include "top/top.h"\n',
    "tests/low/low_test.cpp": '#include "low/low.h"\n',
    "tests/fuzz/top_fuzz.cpp": '#include "top/top.h"\n',
}


class IncludeCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        cls.tree = os.path.join(cls.dir.name, "tree")
        cls.build = os.path.join(cls.dir.name, "build")
        cls.write({"CMakeLists.txt": PROJECT.format(graph=os.path.join(ROOT, "cmake", "link_graph.cmake")), **TREE})
        subprocess.run([CMAKE, "-S", cls.tree, "-B", cls.build, f"-DCMAKE_CXX_COMPILER={CXX}"],
                       check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    @classmethod
    def write(cls, files):
        for name, text in files.items():
            path = os.path.join(cls.tree, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)

    def run_check(self, changes):
        self.write({**TREE, **changes})
        return subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "check_includes"), self.build],
                              capture_output=True, text=True)

    def test_the_tree_as_it_is_passes(self):
        result = self.run_check({})
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("0 wrong includes", result.stdout)

    def test_each_include_past_the_links_fails_naming_file_and_line(self):
        cases = [
            ("a library includes one above it",
             {"src/low/low.cpp": '#include "low/low.h"\n#include "top/top.h"\n'},
             ['src/low/low.cpp:2: includes "top/top.h" of top, which low does not link']),
            ("what a linked library links privately is not passed on",
             {"src/user/user.cpp": '#include "user/user.h"\n#include "side/side.h"\n#include "low/low.h"\n'},
             ['src/user/user.cpp:3: includes "low/low.h" of low, which user does not link']),
            ("a library's header is held to that library",
             {"src/lookup/records.h": '#include "lookup/result.h"\n#include "mid/mid.h"\n'},
             ['src/lookup/records.h:2: includes "mid/mid.h" of mid, which records does not link']),
            ("a header with no source is held to every library of its folder",
             {"src/lookup/result.h": '#include "low/low.h"\n#include "mid/mid.h"\n'},
             ['src/lookup/result.h:2: includes "mid/mid.h" of mid, which records does not link']),
            ("a library reaches only the libraries of a folder it links",
             {"src/side/side.cpp": '#include "side/side.h"\n#include "lookup/client.h"\n'},
             ['src/side/side.cpp:2: includes "lookup/client.h" of lookup, which side does not link']),
            ("a test's helper header is held to the test that includes it",
             {"tests/top/top_fixture.h": '#include "support/support.h"\n#include "lookup/records.h"\n'},
             ['tests/top/top_fixture.h:2: includes "lookup/records.h" of records, which top_tests does not link']),
            ("a test reaches only what its package links publicly",
             {"tests/top/top_test.cpp": '#include "top/top_fixture.h"\n#include "mid/mid.h"\n'},
             ['tests/top/top_test.cpp:2: includes "mid/mid.h" of mid, which top_tests does not link']),
            ("a program that compiles a library's source reaches no further for it",
             {"tests/fuzz/top_fuzz.cpp": '#include "top/top.h"\n#include "mid/mid.h"\n'},
             ['tests/fuzz/top_fuzz.cpp:2: includes "mid/mid.h" of mid, which top_fuzz does not link']),
            ("a test reaches only the support it links",
             {"tests/low/low_test.cpp": '#include "low/low.h"\n#include "support/support.h"\n'},
             ['tests/low/low_test.cpp:2: includes "support/support.h" of support, which low_tests does not link']),
        ]
        for name, changes, expected in cases:
            with self.subTest(name):
                result = self.run_check(changes)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                errors = [line for line in result.stdout.splitlines() if ": includes " in line]
                self.assertEqual(errors, expected)

    def test_a_build_folder_without_a_graph_is_an_error(self):
        with tempfile.TemporaryDirectory() as empty:
            result = subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "check_includes"), empty],
                                    capture_output=True, text=True)
        self.assertEqual(result.returncode, 2)
        self.assertIn("link_graph.txt: missing", result.stderr)


if __name__ == "__main__":
    ROOT, CMAKE, CXX = sys.argv[1:4]
    del sys.argv[1:4]
    unittest.main()
