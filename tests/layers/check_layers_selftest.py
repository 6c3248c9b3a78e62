#!/usr/bin/env python3
"""scripts/check-layers against a small tree of its own: clean, it passes;
with one planted fault of each rule, it fails and names that rule; an
allowance that finds nothing fails as well.

Usage: check_layers_selftest.py SCRIPT
"""
import os
import re
import subprocess
import sys
import tempfile

CLEAN = {
    "logic/core/CMakeLists.txt": "quillon_library(quillon_core)\n",
    "logic/core/dtpValue.h": "#pragma once\nclass dtpValue {\npublic:\n    int get() const;\n};\n",
    "logic/core/dtpValue.cpp": '#include "logic/core/dtpValue.h"\n\nint dtpValue::get() const { return 1; }\n',
    "logic/data/CMakeLists.txt": "quillon_library(quillon_data)\ntarget_link_libraries(quillon_data PUBLIC quillon_core)\n",
    "logic/data/dtpHolder.h": '#pragma once\n#include "logic/core/dtpValue.h"\nstruct dtpHolder : dtpValue {\n    void set();\n};\n',
    "logic/data/dtpHolder.cpp": '#include "logic/data/dtpHolder.h"\n\nvoid dtpHolder::set() {}\n',
    "logic/indesign/CMakeLists.txt": "target_link_libraries(quillon_indesign PUBLIC quillon_data quillon_hostmodel)\n",
    "logic/indesign/inHost.cpp": '#include "host/Object.h"\n#include "logic/data/dtpHolder.h"\n',
    "ui/models/CMakeLists.txt": "target_link_libraries(quillon_uimodels PUBLIC quillon_data)\n",
    "ui/models/dtpModel.h": '#pragma once\n#include "logic/data/dtpHolder.h"\n',
}

# Each fault: the files it writes over the clean tree, and the rule that
# must name it.
FAULTS = [
    ("an upward link line", "link",
     {"logic/core/CMakeLists.txt": "quillon_library(quillon_core)\n"
                                   "target_link_libraries(quillon_core PUBLIC\n"
                                   "                      # spread over lines, with a comment\n"
                                   "                      quillon_data)\n"}),
    ("a host include below the binding", "host",
     {"logic/data/dtpHolder.cpp": '#include "logic/data/dtpHolder.h"\n#include "host/Object.h"\n\n'
                                  'void dtpHolder::set() {}\n'}),
    ("a host include in ui/models", "host",
     {"ui/models/dtpModel.h": '#pragma once\n#include <host/Types.h>\n'}),
    ("the stand-in host linked below the binding", "link",
     {"logic/data/CMakeLists.txt": "target_link_libraries(quillon_data PUBLIC quillon_core quillon_hostmodel)\n"}),
    ("an upward include", "include",
     {"logic/core/dtpValue.cpp": '#include "logic/core/dtpValue.h"\n#include "logic/data/dtpHolder.h"\n\n'
                                 'int dtpValue::get() const { return 1; }\n'}),
    ("a class declared low and bodied high", "body",
     {"logic/data/dtpValueMore.cpp": '#include "logic/core/dtpValue.h"\n\nstatic int twice(int v) { return 2 * v; }\n'
                                     'int dtpValue::get() const { return twice(1); }\n'}),
    ("a destructor declared low and defaulted high", "body",
     {"logic/core/dtpValue.h": "#pragma once\nclass dtpValue {\npublic:\n    virtual ~dtpValue();\n"
                               "    int get() const;\n};\n",
      "logic/data/dtpValueMore.cpp": '#include "logic/core/dtpValue.h"\n\ndtpValue::~dtpValue() = default;\n'}),
]

# A build tree's manifest whose one program names the core library twice, as
# CMake writes it for a list that names core before data, which links it.
REPEATED = ("build tests/quillon_data_tests: CXX_EXECUTABLE_LINKER__quillon_data_tests_Debug t.o | d.a\n"
            "  FLAGS = -g\n"
            "  LINK_LIBRARIES = -Wl,-rpath,/b/host  logic/core/libquillon_core.a  logic/data/libquillon_data.a  "
            "logic/core/libquillon_core.a  -ldl\n"
            "  OBJECT_DIR = tests/CMakeFiles/quillon_data_tests.dir\n")


def write(root, files):
    for name, text in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)


def run(script, root, *flags):
    done = subprocess.run([sys.executable, script, *flags, root], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def main(script):
    failures = 0

    def expect(condition, what, output):
        nonlocal failures
        if condition:
            print("ok: " + what)
            return
        failures += 1
        print("FAILED: " + what)
        print("  " + output.replace("\n", "\n  "))

    with tempfile.TemporaryDirectory() as root:
        write(root, CLEAN)
        code, output = run(script, root, "--strict")
        expect(code == 0 and output == "", "the clean tree passes", output)

        # The script with one allowance of its own, which finds nothing here.
        with open(script, encoding="utf-8") as source:
            text = source.read()
        allowing = os.path.join(root, "check-layers-allowing")
        with open(allowing, "w", encoding="utf-8") as out:
            out.write(re.sub(r"^ALLOWED = (?:set\(\)|\{.*?^\})$",
                             'ALLOWED = {("body", "dtpNothing: logic/core -> logic/data/dtpNothing.cpp")}',
                             text, count=1, flags=re.M | re.S))
        code, output = run(allowing, root)
        expect(code == 1 and "stale allowance" in output, "an allowance that finds nothing fails", output)

        for what, rule, files in FAULTS:
            with tempfile.TemporaryDirectory() as planted:
                write(planted, CLEAN)
                write(planted, files)
                code, output = run(script, planted, "--strict")
                expect(code == 1 and output.startswith(rule + ": "), "%s fails as %s" % (what, rule), output)
                print("  " + output.splitlines()[0] if output else "  (no output)")

        with tempfile.TemporaryDirectory() as build:
            write(build, {"build.ninja": REPEATED.replace("  logic/core/libquillon_core.a  -ldl", "  -ldl")})
            code, output = run(script, root, "--strict", "--build", build)
            expect(code == 0 and output == "", "a build whose link lines name each library once passes", output)
            write(build, {"build.ninja": REPEATED})
            code, output = run(script, root, "--strict", "--build", build)
            expect(code == 1 and output.startswith("repeat: tests/quillon_data_tests: "),
                   "a library named twice on a link line fails as repeat", output)
            print("  " + output.splitlines()[0] if output else "  (no output)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
