"""The test results of the script checks, in the XML form of the GoogleTest result files, so that
scripts/summarise_results.py adds them up with the rest.

From Python: results = Results("suite"); results.case("name", problems); results.write(path).
From a shell script: lines "PASS name" or "FAIL name: what went wrong" on standard input,
    python3 scripts/results.py FILE SUITE
"""
import os
import sys
import xml.etree.ElementTree as ElementTree


class Results:
    def __init__(self, suite):
        self.suite = suite
        self.cases = []  # (name, problems)

    def case(self, name, problems):
        """Records one case, failed when there are problems (a list of lines); prints its verdict."""
        self.cases.append((name, list(problems)))
        print(f"{'ok  ' if not problems else 'FAIL'} {self.suite}.{name}")
        for problem in problems:
            print(f"       {problem}")
        return not problems

    def failed(self):
        return any(problems for _, problems in self.cases)

    def write(self, path):
        suites = ElementTree.Element("testsuites")
        suite = ElementTree.SubElement(suites, "testsuite", name=self.suite, tests=str(len(self.cases)),
                                       failures=str(sum(1 for _, problems in self.cases if problems)))
        for name, problems in self.cases:
            case = ElementTree.SubElement(suite, "testcase", name=name, classname=self.suite)
            if problems:
                ElementTree.SubElement(case, "failure", message=problems[0]).text = "\n".join(problems)
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        ElementTree.ElementTree(suites).write(path, encoding="utf-8", xml_declaration=True)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: results.py FILE SUITE < lines 'PASS name' or 'FAIL name: problem'")
    results = Results(sys.argv[2])
    for line in sys.stdin:
        verdict, _, rest = line.strip().partition(" ")
        name, _, problem = rest.partition(": ")
        if verdict not in ("PASS", "FAIL") or not name:
            sys.exit(f"results.py: cannot read the line {line.strip()!r}")
        results.case(name, [problem or "failed"] if verdict == "FAIL" else [])
    results.write(sys.argv[1])
    sys.exit(1 if results.failed() else 0)


if __name__ == "__main__":
    main()
