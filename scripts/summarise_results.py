"""Adds up the GoogleTest result files of every test program into one closing line."""
import glob
import os
import sys
import xml.etree.ElementTree as ElementTree

passed = failed = skipped = 0
paths = sorted(path for folder in sys.argv[1:] for path in glob.glob(os.path.join(folder, "*.xml")))
for path in paths:
    for case in ElementTree.parse(path).getroot().iter("testcase"):
        if case.find("failure") is not None or case.find("error") is not None:
            failed += 1
            print(f"FAILED {path}: {case.get('classname')}.{case.get('name')}")
        elif case.get("result") == "skipped" or case.find("skipped") is not None:
            skipped += 1
        else:
            passed += 1
# A program that crashed leaves no result file: ctest's verdict stands in for its cases.
if os.environ.get("KESTRANO_PROGRAM_FAILED") == "1" and failed == 0:
    print("a test program failed without reporting its cases (see the ctest output above)")
    failed += 1
if passed + failed == 0:
    print("no test results found")
    sys.exit(1)
print(f"{passed} passed, {failed} failed" + (f", {skipped} skipped" if skipped else ""))
sys.exit(1 if failed else 0)
