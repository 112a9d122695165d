#!/usr/bin/env python3
"""tools/check-file-scope-names on small trees of its own: what it must
report as a clash, and what it must leave alone."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check-file-scope-names")

ROOT = "add_subdirectory(lib)\nadd_subdirectory(other)\nadd_subdirectory(tests)\n"
LIBRARY = "bibliona_add_library(lib DEPS rtl)\n"

# Each case: the files of a tree besides ROOT, and the lines the check prints
# (a tree passes when it prints none).
CASES = {
    "a constant in two sources of a library": (
        {"lib/CMakeLists.txt": LIBRARY,
         "lib/a.cpp": "namespace {\n\nconstexpr int Gap = 4;\n\n}  // namespace\n",
         "lib/b.cpp": "#include \"lib/b.h\"\n\nstatic const int Gap = 2;\n"},
        ["lib/b.cpp:3: Gap also defined in lib/a.cpp:3"]),
    "an overload of another source's helper": (
        {"lib/CMakeLists.txt": LIBRARY,
         "lib/a.cpp": "namespace {\nfloat rounded(float V) { return V; }\n}\nfloat A(float V) { return rounded(V); }\n",
         "lib/b.cpp": "namespace gdi {\n\ndouble rounded(double V) {\n  return V;\n}\n\n}\n"},
        ["lib/b.cpp:3: rounded also defined in lib/a.cpp:2"]),
    "types, enumerators and macros of two suites": (
        {"tests/CMakeLists.txt": "bibliona_add_tests(DEPS lib)\n",
         "tests/a_test.cpp": "#define CASE(X) X\nnamespace {\nstruct TLog {\n  int Count;\n};\nenum TSide { Left, Right };\n}\n",
         "tests/b_test.cpp": "#define CASE(X) {X}\nusing TLog = int;\nenum class TEdge { Left };\n"
                             "static const char* Right[] = {\"r\"};\n"},
        ["tests/b_test.cpp:1: CASE also defined in tests/a_test.cpp:1",
         "tests/b_test.cpp:2: TLog also defined in tests/a_test.cpp:3",
         "tests/b_test.cpp:4: Right also defined in tests/a_test.cpp:6"]),
    "the same names in two libraries": (
        {"lib/CMakeLists.txt": LIBRARY,
         "lib/a.cpp": "namespace { constexpr int Gap = 4; }\n",
         "other/CMakeLists.txt": "bibliona_add_library(other DEPS lib)\n",
         "other/b.cpp": "namespace { constexpr int Gap = 4; }\n"},
        []),
    "what is no name of a source's own": (
        {"lib/CMakeLists.txt": LIBRARY,
         "lib/a.cpp": "namespace gdi { int Paint(int X) { return X; } }\n"
                      "TFoo::TFoo(int V) : FValue{V}, FNext(nullptr) {}\nTBaz::~TBaz() {}\n"
                      "int TFoo::Gap() const { static int Count = 0; return Count; }\n"
                      "struct TBar { int Width; void Draw(); };\n"
                      "enum class TKind { Width, Height };\n"
                      "template <> struct Hash<TBar> { int operator()(const TBar&) const; };\n"
                      "bool operator==(const TBar& A, const TBar& B) { return &A == &B; }\n",
         "lib/b.cpp": "namespace col { int Paint(int X) { return -X; } }\n"
                      "TBaz::TBaz(int V) : FValue{V}, FNext(nullptr) {}\nTBaz::~TBaz() {}\n"
                      "int TBaz::Gap() const { int Count = 1; return Count; }\n"
                      "class TBar;\nint Width(int);\nvoid Draw(TBar& B);\n"
                      "template <> struct Hash<TBaz> { int operator()(const TBaz&) const; };\n"
                      "bool operator==(const TBaz& A, const TBaz& B) { return &A == &B; }\n"
                      "const char* Text = R\"(int Height = 0;)\";\n"},
        []),
    "a file-local name beside a header's": (
        {"lib/CMakeLists.txt": LIBRARY,
         "lib/filter.h": "#pragma once\n#include \"lib/geometry.h\"\ninline int clampByte(long V) { return V; }\n",
         "lib/geometry.h": "#pragma once\nnamespace geo {\nint Round(double V);\nextern const int Gap;\n"
                           "struct TBox { int Round() const; };\n}\n",
         "lib/a.cpp": "#include \"lib/filter.h\"\nint Blend(int V) { return clampByte(V); }\n",
         "lib/b.cpp": "static int clampByte(int V) { return V; }\n"
                      "namespace geo {\nnamespace {\nconstexpr int Gap = 2;\n}\n}\n"
                      "namespace {\nint Round(float V) { return int(V); }\n}\n",
         "tests/CMakeLists.txt": "bibliona_add_tests(DEPS lib)\n",
         "tests/a_test.cpp": "#include \"tests/fixture.h\"\n",
         "tests/fixture.h": "#pragma once\ntemplate <class F>\nint Raised(F Call) { return Call(); }\n",
         "tests/b_test.cpp": "namespace {\nint Raised(int (*Call)()) { return Call(); }\n}\n"},
        ["tests/b_test.cpp:2: Raised also declared in tests/fixture.h:3",
         "lib/b.cpp:1: clampByte also declared in lib/filter.h:3",
         "lib/b.cpp:4: Gap also declared in lib/geometry.h:4",
         "lib/b.cpp:8: Round also declared in lib/geometry.h:3"]),
    "what a header declares and no source keeps to itself": (
        {"lib/CMakeLists.txt": LIBRARY,
         "lib/a.h": "#pragma once\n#include <vector>\n#include \"missing/elsewhere.h\"\n"
                    "int Blend(int V);\nstruct TBox { int Width; static int Round(double V); };\n"
                    "namespace geo { int Gap(); }\nvoid PrintTo(const TBox& B, std::ostream* Os);\n",
         "lib/a.cpp": "#include \"lib/a.h\"\nint Blend(int V) { return V; }\nint TBox::Round(double V) { return 0; }\n"
                      "namespace geo { int Gap() { return 2; } }\n",
         "lib/b.cpp": "#include \"a.h\"\nnamespace {\nint Width(int V) { return V; }\nint Round(float V) { return V; }\n"
                      "struct TLine {};\nvoid PrintTo(const TLine&, std::ostream*) {}\n}\n"
                      "namespace col { static int Gap = 1; }\n"},
        []),
    "a source that compiles alone": (
        {"lib/CMakeLists.txt": "set_source_files_properties(b.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)\n" + LIBRARY,
         "lib/a.cpp": "namespace { constexpr int Gap = 4; }\n",
         "lib/b.cpp": "namespace { constexpr int Gap = 2; }\n"},
        []),
}


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in dict(files, **{"CMakeLists.txt": ROOT}).items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


class CheckFileScopeNames(unittest.TestCase):
    def test_cases(self):
        for name, (files, expected) in CASES.items():
            with self.subTest(name):
                result = run(files)
                self.assertEqual(result.stdout.splitlines(), expected, result.stderr)
                self.assertEqual(result.returncode, 1 if expected else 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
